/*
 * Runs the game one display frame at a time for a caller that owns the main loop. open() builds
 * the sound device, window, UI, host and first scene in that order, and stops at the first failure
 * with a reason. frame() then measures the time passed, feeds it to the resolution control and
 * steps the engine with the demo hooked in ahead of it. Both a quit seen in frame() and the
 * destructor end in finish(), which acts once.
 */
#include "app/web_host.h"

#include <algorithm>
#include <future>

#include "app/menu_demo.h"
#include "engine/log.h"
#include "engine/scene_files.h"
#include "platform/openal/late_audio.h"
#include "platform/openal/openal_audio.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/window_outputs.h"
#include "platform/sqlite/sqlite_progress_store.h"
#include "state/keys.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// A frame longer than this (a tab in the background, a stall) counts as this long.
constexpr float kLongestFrame = 0.1f;

}  // namespace

WebHost::WebHost(const WindowRunOptions& options, bool debugOverlay)
    : options_(options), debugOverlay_(debugOverlay) {}

WebHost::~WebHost() {
  finish();
  out_.reset();
}

bool WebHost::open(std::string& why) {
  HeadlessOptions hostOptions = options_.host;
  if (options_.host.audio) {
    // The page's sound device opens at once (the browser starts it on the first tap).
    std::promise<engine::LateAudio::Device> opened;
    opened.set_value(engine::LateAudio::Device(engine::OpenALAudio::openDevice()));
    // The future is already fulfilled, so taking it never waits. It sits in a shared_ptr because
    // std::function needs a copyable callable and a future only moves; being moved out, it serves
    // a single call, the one in HeadlessHost's constructor.
    auto device = std::make_shared<std::future<engine::LateAudio::Device>>(opened.get_future());
    hostOptions.outputAudio = [device] { return std::make_unique<engine::LateAudio>(std::move(*device)); };
  }
  out_ = std::make_unique<sdl::WindowOutputs>();
  out_->timeFirstFrameFrom(options_.processStart);
  if (!out_->openWindow(options_.window, why)) return false;
  if (!out_->startUi(sdl::bakeFonts(), why)) return false;
  host_ = std::make_unique<HeadlessHost>(hostOptions);
  if (const std::string notice = host_->store().playerNotice(); !notice.empty()) out_->notify(notice, 12.0f);
  engine::Engine& e = host_->engine();
  if (!out_->start(e, host_->ads(), why)) return false;
  // A weak phone keeps its frame rate: the 3D world gives up resolution first, from where it was.
  out_->adaptResolution(e.store().getFloat(keys::renderScale, 1.0f));
  out_->showDebugOverlay(debugOverlay_);
  // The host's own demo expects controls that persist between frames. Here it is replaced by one
  // that counts any held control as the player's, flown from the beforeFrame hook.
  host_->flyMenuDemo(false);
  menuDemo_ = std::make_unique<MenuDemo>(false);
  if (options_.startScene) {
    if (!options_.startScene(e)) {
      why = "cannot start the first scene (see the log)";
      return false;
    }
  } else if (e.library().buildList().empty()) {
    engine::Log::warning("web: the build list has no scenes");
  } else if (const std::string first = e.library().buildList().front().name; !e.loadSceneNow(first)) {
    why = "cannot load the scene '" + first + "' (see the log)";
    return false;
  }
  return true;
}

bool WebHost::frame() {
  if (!running_) return false;
  engine::Engine& e = host_->engine();
  const auto now = Clock::now();
  // Without this the first frame would be measured from the clock's epoch; it gets 0 seconds
  // instead.
  if (!framed_) {
    framed_ = true;
    lastFrame_ = now;
  }
  const float real = std::chrono::duration<float>(now - lastFrame_).count();
  lastFrame_ = now;
  // The resolution control sees the unclamped time, while the game below advances by at most
  // kLongestFrame: after a 5 s stall it moves on 0.1 s.
  if (out_->frameTook(real)) {
    const float scale = out_->resolutionScale();
    engine::Log::info("window: the 3D world is drawn at " +
                      std::to_string(static_cast<int>(scale * 100 + 0.5f)) + "% resolution");
    e.store().setFloat(keys::renderScale, scale);
  }
  sdl::FrameHooks hooks;
  hooks.beforeFrame = [this, &e] {
    menuDemo_->beforeFrame(e);
    if (options_.beforeFrame) options_.beforeFrame(e);
  };
  hooks.demoFlying = [this] { return menuDemo_->flying(); };
  const sdl::WindowEvents events = sdl::stepFrame(*out_, e, std::clamp(real, 0.0f, kLongestFrame), hooks);
  if (events.quit || e.quitRequested() || e.system().quitAsked()) {
    running_ = false;
    finish();
  }
  return running_;
}

void WebHost::applicationPaused() {
  // The page can be hidden before open() has made the host.
  if (!host_) return;
  engine::Engine& e = host_->engine();
  e.pauseApplication();
  e.store().flush();
}

void WebHost::notify(const std::string& line, float seconds) {
  if (out_) out_->notify(line, seconds);
}

void WebHost::fitTo(int w, int h) {
  int pw = 0, ph = 0;
  out_->window().pointSize(pw, ph);
  // Sizes of zero or less are ignored, so the canvas keeps its last usable size.
  if (w > 0 && h > 0 && (w != pw || h != ph)) out_->window().setPointSize(w, h);
}

void WebHost::finish() {
  // The destructor calls this again after a quit in frame(); the flag keeps the engine from
  // quitting twice.
  if (finished_ || !host_) return;
  finished_ = true;
  if (out_) out_->logFrameRate();
  // The game quit (its exit panel): the store is flushed.
  host_->engine().quit();
}

}  // namespace app
