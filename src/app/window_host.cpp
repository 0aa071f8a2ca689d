#include "app/window_host.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "app/menu_demo.h"
#include "engine/log.h"
#include "engine/scene_files.h"
#include "platform/openal/late_audio.h"
#include "platform/sdl/window_outputs.h"
#include "platform/sqlite/sqlite_progress_store.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// A frame longer than this (a breakpoint, a dragged window) counts as this long.
constexpr float kLongestFrame = 0.1f;
// While minimised nothing is drawn: the game ticks slowly.
constexpr auto kMinimisedFrame = std::chrono::milliseconds(50);
// Without vsync or a cap, a frame still leaves the core a moment.
constexpr auto kUnsyncedRest = std::chrono::milliseconds(1);

}  // namespace

WindowHost::WindowHost(const WindowRunOptions& options) : options_(options) {}

WindowHost::~WindowHost() {
  finish();
  // The window's GL objects go while its context is there; the engine after them.
  out_.reset();
}

bool WindowHost::open(std::string& why) {
  // While the window and its GL driver start on this thread, helpers open the sound device, bake
  // the fonts and set up the host (store, physics, engine); the first scene then loads here.
  HeadlessOptions hostOptions = options_.host;
  if (!options_.window.hidden && options_.host.audio) {
    // A shown window plays on the sound card, and its first frames do not wait for it; an off-screen
    // render mixes on the loopback device.
    auto device =
        std::make_shared<std::future<engine::LateAudio::Device>>(engine::LateAudio::openDefaultDevice());
    hostOptions.outputAudio = [device] { return std::make_unique<engine::LateAudio>(std::move(*device)); };
  }
  auto host =
      std::async(std::launch::async, [hostOptions] { return std::make_unique<HeadlessHost>(hostOptions); });
  auto fonts = std::async(std::launch::async, [] { return sdl::bakeFonts(); });
  out_ = std::make_unique<sdl::WindowOutputs>();
  out_->timeFirstFrameFrom(options_.processStart);
  const bool windowOpen = out_->openWindow(options_.window, why);
  const bool uiReady = windowOpen && out_->startUi(fonts.get(), why);
  host_ = host.get();
  if (!uiReady) return false;
  // A store that saves nothing this session says so on screen too, not only in the log.
  if (const std::string notice = host_->store().playerNotice(); !notice.empty()) out_->notify(notice, 12.0f);
  engine::Engine& e = host_->engine();
  if (!out_->start(e, host_->ads(), why)) return false;

  // This window flies the menu's demo itself, after the player's devices are read.
  host_->flyMenuDemo(false);
  menuDemo_ = std::make_unique<MenuDemo>(false);

  const std::string first = !options_.scene.empty()           ? options_.scene
                            : e.library().buildList().empty() ? std::string()
                                                              : e.library().buildList().front().name;
  if (options_.startScene) {
    if (!options_.startScene(e)) {
      why = "cannot start the first scene (see the log)";
      sceneFailed_ = true;
      return false;
    }
  } else if (first.empty()) {
    engine::Log::warning("window: the build list has no scenes");
  } else if (!e.loadSceneNow(first)) {
    why = "cannot load the scene '" + first + "' (see the log)";
    sceneFailed_ = true;
    return false;
  }
  return true;
}

bool WindowHost::frame(float dt) {
  engine::Engine& e = host_->engine();
  sdl::FrameHooks hooks;
  // After the player's input is written: the menu's demo and the run's own hook set the controls.
  hooks.beforeFrame = [this, &e] {
    menuDemo_->beforeFrame(e);
    if (options_.beforeFrame) options_.beforeFrame(e);
  };
  hooks.demoFlying = [this] { return menuDemo_->flying(); };
  const sdl::WindowEvents events = sdl::stepFrame(*out_, e, dt, hooks);
  if (events.quit || e.quitRequested()) running_ = false;
  minimised_ = events.minimised;
  return running_;
}

bool WindowHost::step(int frames, float frameTime) {
  for (int i = 0; i < frames && running_; ++i) frame(frameTime);
  return running_;
}

int WindowHost::run() {
  auto last = Clock::now();
  const auto capPeriod = options_.fpsCap > 0 ? std::chrono::duration<double>(1.0 / options_.fpsCap)
                                             : std::chrono::duration<double>(0);
  auto nextFrame = last;
  while (running_) {
    const auto now = Clock::now();
    const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kLongestFrame);
    last = now;
    if (!frame(dt)) break;
    if (minimised_) {
      std::this_thread::sleep_for(kMinimisedFrame);
      continue;
    }
    if (options_.fpsCap > 0) {
      nextFrame += std::chrono::duration_cast<Clock::duration>(capPeriod);
      const auto t = Clock::now();
      if (nextFrame > t)
        std::this_thread::sleep_until(nextFrame);
      else if (t - nextFrame > std::chrono::milliseconds(250))
        nextFrame = t;  // far behind (a stall): start counting afresh
    } else if (!out_->vsync()) {
      std::this_thread::sleep_for(kUnsyncedRest);
    }
  }
  finish();
  return 0;
}

void WindowHost::finish() {
  if (finished_ || !host_) return;
  finished_ = true;
  if (out_) out_->logFrameRate();
  // Closing the window, "Yes" on the exit panel, a stop signal and every other way out flush the store.
  host_->engine().quit();
}

bool WindowHost::saveScreenshot(const std::filesystem::path& file, std::string& error) {
  return out_->saveScreenshot(file, error);
}

}  // namespace app
