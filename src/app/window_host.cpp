#include "app/window_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "app/focus_pause.h"
#include "app/late_audio.h"
#include "app/menu_demo.h"
#include "engine/log.h"
#include "engine/scene_files.h"
#include "platform/ads/simulated_ads.h"
#include "platform/gl/gl_api.h"
#include "platform/openal/openal_audio.h"
#include "platform/sdl/ad_cards.h"
#include "platform/sdl/demo_label.h"
#include "platform/sdl/desktop_system.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/ui_drawer.h"
#include "platform/sqlite/sqlite_progress_store.h"
#include "state/keys.h"

#ifdef KORVALEN_HAVE_SCENE_RENDERER
#include "platform/gl/resolution_scale.h"
#include "platform/gl/scaled_target.h"
#include "platform/gl/scene_renderer.h"
#endif

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

// The sky behind everything while no 3D world is drawn.
constexpr float kSky[4] = {0.47f, 0.67f, 0.88f, 1.0f};
// A frame longer than this (a breakpoint, a dragged window) counts as this long.
constexpr float kLongestFrame = 0.1f;

#ifdef __EMSCRIPTEN__
// A browser page has no threads: the helpers of open() run there in turn, when their result is taken.
constexpr std::launch kHelper = std::launch::deferred;
#else
constexpr std::launch kHelper = std::launch::async;
#endif

}  // namespace

struct WindowHost::Outputs {
  sdl::GameWindow window;
  sdl::InputMapper input;
  sdl::UiDrawer ui;
  sdl::AdCards adCards;
  // The menu's demo: the autopilot on the controls of the mission the DEMO button started.
  MenuDemo menuDemo{false};
  std::vector<sdl::AdBannerView> banners;
  std::unique_ptr<sdl::TextureCache> textures;
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  gl::SceneRenderer renderer;
  bool rendererReady = false;
  gl::ResolutionScale resolution;
  gl::ScaledTarget scaled;
#endif
  float frameSeconds = 0;  // smoothed, for the debug overlay
  // Off-screen target of a hidden window.
  GLuint fbo = 0, colour = 0, depth = 0;
  int width = 0, height = 0;
  bool minimised = false;
  bool firstFrameLogged = false;
  // Frames drawn since the first one, for the line that ends the run (the frame rate over it).
  long framesDrawn = 0;
  Clock::time_point firstFrameAt;
};

WindowHost::WindowHost(const WindowRunOptions& options) : options_(options) {}

WindowHost::~WindowHost() {
  finish();
  if (out_ && out_->window.glContext()) {
    if (out_->fbo) glDeleteFramebuffers(1, &out_->fbo);
    if (out_->colour) glDeleteRenderbuffers(1, &out_->colour);
    if (out_->depth) glDeleteRenderbuffers(1, &out_->depth);
  }
}

bool WindowHost::open(std::string& why) {
  // While the window and its GL driver start on this thread, helpers open the sound device, bake
  // the fonts and set up the host (store, physics, engine); the first scene then loads here.
  HeadlessOptions hostOptions = options_.host;
  if (!options_.window.hidden && options_.host.audio) {
    // A shown window plays on the sound card, and its first frames do not wait for it; an off-screen
    // render mixes on the loopback device.
    auto device = std::make_shared<std::future<LateAudio::Device>>(
        std::async(kHelper, [] { return LateAudio::Device(engine::OpenALAudio::openDevice()); }));
    hostOptions.outputAudio = [device] { return std::make_unique<LateAudio>(std::move(*device)); };
  }
  auto host = std::async(kHelper, [hostOptions] { return std::make_unique<HeadlessHost>(hostOptions); });
  auto fonts = std::async(kHelper, [] { return sdl::bakeFonts(); });
  out_ = std::make_unique<Outputs>();
  const bool windowOpen = out_->window.open(options_.window, why);
  const bool uiReady = windowOpen && out_->ui.init(out_->window.window(), out_->window.glContext(),
                                                   out_->window.dpi(), fonts.get());
  host_ = host.get();
  if (!windowOpen) return false;
  if (!uiReady) {
    why = "cannot start the on-screen UI";
    return false;
  }
  // A store that saves nothing this session says so on screen too, not only in the log.
  if (const std::string notice = host_->store().playerNotice(); !notice.empty())
    out_->ui.notify(notice, 12.0f);
  engine::Engine& e = host_->engine();
  out_->textures = std::make_unique<sdl::TextureCache>(e.library().assetsDir());
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  out_->rendererReady = out_->renderer.init(e.library().assetsDir());
  if (!out_->rendererReady)
    engine::Log::warning("window: the 3D renderer did not start; drawing the sky only");
  if (options_.adaptiveResolution) out_->resolution.start(e.store().getFloat(keys::renderScale, 1.0f));
#endif
  if (options_.window.hidden) {
    out_->width = options_.window.width;
    out_->height = options_.window.height;
    glGenFramebuffers(1, &out_->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, out_->fbo);
    glGenRenderbuffers(1, &out_->colour);
    glBindRenderbuffer(GL_RENDERBUFFER, out_->colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, out_->width, out_->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out_->colour);
    glGenRenderbuffers(1, &out_->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, out_->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, out_->width, out_->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, out_->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      why = "cannot make an off-screen frame of " + std::to_string(out_->width) + "x" +
            std::to_string(out_->height);
      return false;
    }
  }

  // This window flies the menu's demo itself, after the player's devices are read.
  host_->flyMenuDemo(false);
  // The system services the game calls: the browser, the clipboard as share sheet.
  e.system().onOpenUrl = [](const std::string& url) { sdl::openInBrowser(url); };
  e.system().onShare = [this](const std::string& title, const std::string& link) {
    sdl::shareByClipboard(title, link, [this](const std::string& line) { out_->ui.notify(line); });
  };

  int w = 0, h = 0;
  if (options_.window.hidden) {
    w = out_->width;
    h = out_->height;
  } else {
    out_->window.drawableSize(w, h);
  }
  e.system().screenWidth = w;
  e.system().screenHeight = h;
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

void WindowHost::applicationPaused() {
  engine::Engine& e = host_->engine();
  out_->input.releaseAll();
  pauseMission(e);
  e.store().flush();
}

void WindowHost::notify(const std::string& line, float seconds) { out_->ui.notify(line, seconds); }

void WindowHost::fitTo(int w, int h) {
  int pw = 0, ph = 0;
  out_->window.pointSize(pw, ph);
  if (w > 0 && h > 0 && (w != pw || h != ph)) out_->window.setPointSize(w, h);
}

void WindowHost::pollEvents() {
  engine::Engine& e = host_->engine();
  out_->input.beginFrame();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    out_->ui.processEvent(ev);
    if (ev.type == SDL_QUIT) {
      running_ = false;
      continue;
    }
    if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) {
      out_->window.toggleFullscreen();
      continue;
    }
    if (ev.type == SDL_WINDOWEVENT) {
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          applicationPaused();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          out_->minimised = true;
          applicationPaused();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          out_->minimised = false;
          break;
        default:
          break;
      }
      continue;
    }
    out_->input.handle(ev);
  }
  if (!options_.window.hidden) {
    int pw = 0, ph = 0, dw = 0, dh = 0;
    out_->window.pointSize(pw, ph);
    out_->window.drawableSize(dw, dh);
    out_->input.setWindowSize(pw, ph, dw, dh);
    e.system().screenWidth = dw;
    e.system().screenHeight = dh;
  }
  // Step 1 of the frame: the game sees this frame's input; behind an advert card it sees none (the
  // card takes the presses and the Back key).
  out_->input.writeTo(e.input());
  if (host_->ads().fullScreenUp()) {
    e.input().clearFrameEvents();
    e.input().touches.clear();
    e.input().anyHeld = false;
  } else if (out_->input.backPressed()) {
    // On the desktop Escape (and a phone's Back key) pauses a mission the way the pause button does;
    // a pause already up, or an end screen, is left as it is.
    pauseMission(e);
  }
}

void WindowHost::drawFrame() {
  engine::Engine& e = host_->engine();
  const int w = e.system().screenWidth, h = e.system().screenHeight;
  glBindFramebuffer(GL_FRAMEBUFFER, out_->fbo);
  glViewport(0, 0, w, h);
  glClearColor(kSky[0], kSky[1], kSky[2], kSky[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  if (out_->rendererReady) {
    const float scale = options_.adaptiveResolution ? out_->resolution.scale() : 1.0f;
    const int sw = std::max(1, static_cast<int>(w * scale + 0.5f));
    const int sh = std::max(1, static_cast<int>(h * scale + 0.5f));
    if (scale < 1.0f && out_->scaled.bind(sw, sh)) {
      glViewport(0, 0, sw, sh);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      out_->renderer.draw(e, sw, sh);
      out_->scaled.blitTo(out_->fbo, w, h);
    } else {
      out_->renderer.draw(e, w, h);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, out_->fbo);
    glViewport(0, 0, w, h);
  }
#endif
  // The UI's pictures (panels, the splash logo) come from the window's own cache: drawn at about
  // their size they need no mipmaps, whose first build on a software renderer costs the start-up
  // more than the rest of the first frame.
  const sdl::TextureLookup textures = [this](std::string_view name) {
    return out_->textures->textureId(name);
  };
  drawAdsAndUi(w, h, textures);
  if (!options_.window.hidden) out_->window.swap();
  if (out_->firstFrameLogged) ++out_->framesDrawn;
  if (!out_->firstFrameLogged) {
    out_->firstFrameLogged = true;
    glFinish();
    out_->firstFrameAt = Clock::now();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - options_.processStart);
    engine::Log::info("window: first frame drawn " + std::to_string(ms.count()) +
                      " ms after the process started");
    if (!options_.window.hidden) out_->window.startControllers();
  }
}

void WindowHost::drawAdsAndUi(int w, int h, const sdl::TextureLookup& textures) {
  engine::Engine& e = host_->engine();
  engine::SimulatedAds& ads = host_->ads();
  // The game's own advert cards and banners over the UI; while a card is up the game behind it
  // stands still (the engine holds its frames) and its UI takes no presses.
  const engine::FullScreenAd up = ads.fullScreen();
  sdl::AdCardView card;
  switch (up.kind) {
    case engine::FullScreenKind::None:
      break;
    case engine::FullScreenKind::Interstitial:
      card.kind = sdl::AdCardView::Kind::Interstitial;
      break;
    case engine::FullScreenKind::Rewarded:
      card.kind = sdl::AdCardView::Kind::Rewarded;
      break;
    case engine::FullScreenKind::SecondVideo:
      card.kind = sdl::AdCardView::Kind::Video;
      break;
  }
  card.secondsLeft = up.secondsLeft;
  card.canClose = up.canClose;
  out_->banners.clear();
  for (const engine::BannerOnScreen& b : ads.banners())
    out_->banners.push_back({b.size == engine::BannerSize::MediumRectangle,
                             b.position == engine::BannerPosition::BottomLeft, b.filled});
  out_->ui.setBlocked(card.kind != sdl::AdCardView::Kind::None);
  // A banner covers the buttons under it.
  const engine::Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
  out_->ui.coveredAreas().clear();
  for (const sdl::AdBannerView& b : out_->banners)
    if (b.filled) out_->ui.coveredAreas().push_back(sdl::bannerRect(b, screen, sdl::uiScale(screen.height)));
  sdl::AdAction action = sdl::AdAction::None;
  const bool back = out_->input.backPressed();
  const float minTarget = sdl::minTouchTargetPx(out_->window.dpi());
  out_->ui.drawOnTop = [&](ImDrawList& list, const engine::Rect& screen, float scale) {
    if (out_->menuDemo.flying() && card.kind == sdl::AdCardView::Kind::None)
      sdl::drawDemoLabel(list, screen, scale, out_->ui.fonts());
    if (options_.debugOverlay) {
      char line[96];
#ifdef KORVALEN_HAVE_SCENE_RENDERER
      const float res = options_.adaptiveResolution ? out_->resolution.scale() : 1.0f;
#else
      const float res = 1.0f;
#endif
      std::snprintf(line, sizeof line, "3D %d%%  %.0f fps", static_cast<int>(res * 100 + 0.5f),
                    out_->frameSeconds > 0 ? 1.0f / out_->frameSeconds : 0.0f);
      sdl::drawDebugLine(list, screen, scale, out_->ui.fonts(), line);
    }
    action = out_->adCards.draw(list, screen, scale, minTarget, out_->ui.fonts(), card, out_->banners, back);
  };
  out_->ui.draw(e, w, h, textures);
  out_->ui.drawOnTop = nullptr;
  if (action == sdl::AdAction::Close) ads.close();
  if (action == sdl::AdAction::LeaveEarly) ads.leaveEarly();
}

void WindowHost::beforeFrame() {
  engine::Engine& e = host_->engine();
  out_->menuDemo.beforeFrame(e);
  if (options_.beforeFrame) options_.beforeFrame(e);
}

bool WindowHost::step(int frames, float frameTime) {
  engine::Engine& e = host_->engine();
  for (int i = 0; i < frames && running_; ++i) {
    pollEvents();
    beforeFrame();
    e.frame(frameTime);
    drawFrame();
    if (e.quitRequested() || e.system().quitAsked()) running_ = false;
  }
  return running_;
}

bool WindowHost::runFrame() {
  engine::Engine& e = host_->engine();
  const auto now = Clock::now();
  if (!framed_) {
    framed_ = true;
    lastFrame_ = now;
  }
  if (running_) pollEvents();
  if (!running_) {
    finish();
    return false;
  }
  const float real = std::chrono::duration<float>(now - lastFrame_).count();
  const float dt = std::clamp(real, 0.0f, kLongestFrame);
  lastFrame_ = now;
  out_->frameSeconds += (real - out_->frameSeconds) * 0.05f;
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  if (options_.adaptiveResolution && out_->resolution.frame(real)) {
    const float scale = out_->resolution.scale();
    engine::Log::info("window: the 3D world is drawn at " +
                      std::to_string(static_cast<int>(scale * 100 + 0.5f)) + "% resolution");
    e.store().setFloat(keys::renderScale, scale);
  }
#endif
  beforeFrame();
  e.frame(dt);
  if (e.quitRequested() || e.system().quitAsked()) {
    running_ = false;
    finish();
    return false;
  }
  // Minimised, nothing is seen: the game goes on ticking without drawing.
  if (!out_->minimised) drawFrame();
  return true;
}

int WindowHost::run() {
  const auto capPeriod = options_.fpsCap > 0 ? std::chrono::duration<double>(1.0 / options_.fpsCap)
                                             : std::chrono::duration<double>(0);
  auto nextFrame = Clock::now();
  while (runFrame()) {
    if (out_->minimised) {
      SDL_Delay(50);  // slowly
      continue;
    }
    if (options_.fpsCap > 0) {
      nextFrame += std::chrono::duration_cast<Clock::duration>(capPeriod);
      const auto t = Clock::now();
      if (nextFrame > t)
        std::this_thread::sleep_until(nextFrame);
      else if (t - nextFrame > std::chrono::milliseconds(250))
        nextFrame = t;  // far behind (a stall): start counting afresh
    } else if (!out_->window.vsync()) {
      SDL_Delay(1);  // without vsync, do not spin a core
    }
  }
  finish();
  return 0;
}

void WindowHost::finish() {
  if (finished_ || !host_) return;
  finished_ = true;
  if (out_ && out_->framesDrawn > 0) {
    const double seconds = std::chrono::duration<double>(Clock::now() - out_->firstFrameAt).count();
    char line[128];
    std::snprintf(line, sizeof line, "window: %ld frames drawn in %.1f s after the first (%.1f a second)",
                  out_->framesDrawn, seconds, seconds > 0 ? out_->framesDrawn / seconds : 0.0);
    engine::Log::info(line);
  }
  // Closing the window, "Yes" on the exit panel and every other way out flush the store.
  host_->engine().quit();
}

bool WindowHost::saveScreenshot(const std::filesystem::path& file, std::string& error) {
  engine::Engine& e = host_->engine();
  const int w = e.system().screenWidth, h = e.system().screenHeight;
  sdl::RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, out_->fbo);
  if (!out_->fbo) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // GL reads bottom row first; PNG wants the top row first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* a = image.pixels.data() + y * row;
    std::uint8_t* b = image.pixels.data() + (h - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;  // an opaque picture
  return sdl::writePng(file, image, error);
}

}  // namespace app
