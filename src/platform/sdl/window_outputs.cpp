#include "platform/sdl/window_outputs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_files.h"
#include "platform/ads/simulated_ads.h"
#include "platform/gl/frame_target.h"
#include "platform/sdl/ad_cards.h"
#include "platform/sdl/demo_label.h"
#include "platform/sdl/desktop_system.h"
#include "platform/sdl/event_pump.h"
#include "platform/sdl/game_window.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/texture_cache.h"
#include "platform/sdl/ui_drawer.h"

#ifdef KORVALEN_HAVE_SCENE_RENDERER
#include "platform/gl/resolution_scale.h"
#include "platform/gl/scaled_target.h"
#include "platform/gl/scene_renderer.h"
#endif

namespace sdl {

namespace {

// The sky behind everything while no 3D world is drawn.
constexpr float kSky[4] = {0.47f, 0.67f, 0.88f, 1.0f};

}  // namespace

// Declared in the order they are made; the GL objects go before the window's context does.
struct WindowOutputs::Parts {
  GameWindow window;
  EventPump pump;
  InputMapper input;
  UiDrawer ui;
  AdCards adCards;
  std::vector<AdBannerView> banners;
  std::unique_ptr<TextureCache> textures;
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  gl::SceneRenderer renderer;
  bool rendererReady = false;
  gl::ResolutionScale resolution;
  gl::ScaledTarget scaled;  // the 3D world below full resolution
#endif
  bool adaptive = false;
  bool debugOverlay = false;
  float frameSeconds = 0;  // smoothed, for the debug overlay
  gl::FrameTarget target;
  engine::SimulatedAds* ads = nullptr;
  engine::Engine* engine = nullptr;  // whose system services call into these parts
  bool hidden = false;
  int width = 0, height = 0;  // of the last frame drawn (a hidden window: its off-screen frame)
  bool firstFrameLogged = false;
  std::chrono::steady_clock::time_point processStart;
  // Frames drawn since the first one, for the line that ends the run (the frame rate over it).
  long framesDrawn = 0;
  std::chrono::steady_clock::time_point firstFrameAt;

  void drawAdsAndUi(engine::Engine& e, int w, int h, bool demoFlying);
};

WindowOutputs::WindowOutputs() : parts_(std::make_unique<Parts>()) {}

WindowOutputs::~WindowOutputs() {
  // The engine may outlive the window: its address opener and share sheet go with it.
  if (parts_->engine) {
    parts_->engine->system().onOpenUrl = nullptr;
    parts_->engine->system().onShare = nullptr;
  }
}

GameWindow& WindowOutputs::window() { return parts_->window; }

bool WindowOutputs::vsync() const { return parts_->window.vsync(); }

void WindowOutputs::timeFirstFrameFrom(std::chrono::steady_clock::time_point processStart) {
  parts_->processStart = processStart;
}

bool WindowOutputs::openWindow(const WindowOptions& options, std::string& why) {
  parts_->hidden = options.hidden;
  parts_->width = options.width;
  parts_->height = options.height;
  return parts_->window.open(options, why);
}

bool WindowOutputs::startUi(FontBake fonts, std::string& why) {
  Parts& p = *parts_;
  if (!p.ui.init(p.window.window(), p.window.glContext(), p.window.dpi(), std::move(fonts))) {
    why = "cannot start the on-screen UI";
    return false;
  }
  return true;
}

bool WindowOutputs::start(engine::Engine& e, engine::SimulatedAds& ads, std::string& why) {
  Parts& p = *parts_;
  p.ads = &ads;
  p.engine = &e;
  p.textures = std::make_unique<TextureCache>(e.library().assetsDir());
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  p.rendererReady = p.renderer.init(e.library().assetsDir());
  if (!p.rendererReady) engine::Log::warning("window: the 3D renderer did not start; drawing the sky only");
#endif
  if (p.hidden) {
    if (!p.target.makeOffscreen(p.width, p.height, why)) return false;
  } else {
    p.window.drawableSize(p.width, p.height);
  }
  e.system().screenWidth = p.width;
  e.system().screenHeight = p.height;
  // A shown window's frames take real time, so the game may measure them (a screenshot's are fixed).
  e.system().realFrameTimes = !p.hidden;
  // The system services the game calls: the browser, the clipboard as share sheet.
  e.system().onOpenUrl = [](const std::string& url) { openInBrowser(url); };
  e.system().onShare = [&p](const std::string& title, const std::string& link) {
    shareByClipboard(title, link, [&p](const std::string& line) { p.ui.notify(line); });
  };
  return true;
}

WindowEvents WindowOutputs::readEvents(engine::Engine& e) {
  Parts& p = *parts_;
  WindowEvents events = p.pump.poll(p.window, p.ui, p.input);
  if (p.window.shown()) p.window.drawableSize(e.system().screenWidth, e.system().screenHeight);
  // Step 1 of the frame: the game sees this frame's input; behind an advert card it sees none.
  p.input.writeTo(e.input());
  if (p.ads && p.ads->fullScreenUp()) {
    e.input().clearFrameEvents();
    e.input().touches.clear();
    e.input().anyHeld = false;
    events.back = false;
  }
  return events;
}

void WindowOutputs::draw(engine::Engine& e, bool demoFlying) {
  Parts& p = *parts_;
  const int w = e.system().screenWidth, h = e.system().screenHeight;
  p.width = w;
  p.height = h;
  p.target.begin(w, h, kSky);
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  if (p.rendererReady) {
    const float scale = p.adaptive ? p.resolution.scale() : 1.0f;
    const int sw = std::max(1, static_cast<int>(w * scale + 0.5f));
    const int sh = std::max(1, static_cast<int>(h * scale + 0.5f));
    if (scale < 1.0f && p.scaled.bind(sw, sh)) {
      p.renderer.draw(e, sw, sh);
      p.scaled.blitTo(p.target.framebuffer(), w, h);
    } else {
      p.renderer.draw(e, w, h);
    }
    p.target.bind(w, h);
  }
#endif
  p.drawAdsAndUi(e, w, h, demoFlying);
  if (!p.hidden) p.window.swap();
  if (p.firstFrameLogged) ++p.framesDrawn;
  if (!p.firstFrameLogged) {
    p.firstFrameLogged = true;
    gl::FrameTarget::finish();
    p.firstFrameAt = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          p.processStart);
    engine::Log::info("window: first frame drawn " + std::to_string(ms.count()) +
                      " ms after the process started");
    if (!p.hidden) p.window.startControllers();
  }
}

void WindowOutputs::Parts::drawAdsAndUi(engine::Engine& e, int w, int h, bool demoFlying) {
  // The game's own advert cards and banners over the UI; while a card is up the game behind it
  // stands still (the engine holds its frames) and its UI takes no presses.
  const engine::FullScreenAd up = ads ? ads->fullScreen() : engine::FullScreenAd{};
  AdCardView card;
  switch (up.kind) {
    case engine::FullScreenKind::None:
      break;
    case engine::FullScreenKind::Interstitial:
      card.kind = AdCardView::Kind::Interstitial;
      break;
    case engine::FullScreenKind::Rewarded:
      card.kind = AdCardView::Kind::Rewarded;
      break;
    case engine::FullScreenKind::SecondVideo:
      card.kind = AdCardView::Kind::Video;
      break;
  }
  card.secondsLeft = up.secondsLeft;
  card.canClose = up.canClose;
  banners.clear();
  if (ads)
    for (const engine::BannerOnScreen& b : ads->banners())
      banners.push_back({b.size == engine::BannerSize::MediumRectangle,
                         b.position == engine::BannerPosition::BottomLeft, b.filled});
  ui.setBlocked(card.kind != AdCardView::Kind::None);
  // A banner covers the buttons under it.
  const engine::Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
  ui.coveredAreas().clear();
  for (const AdBannerView& b : banners)
    if (b.filled) ui.coveredAreas().push_back(bannerRect(b, screen, uiScale(screen.height)));
  AdAction action = AdAction::None;
  const bool back = input.backPressed();
  const float minTarget = minTouchTargetPx(window.dpi());
  ui.drawOnTop = [&](ImDrawList& list, const engine::Rect& screen, float scale) {
    if (demoFlying && card.kind == AdCardView::Kind::None) drawDemoLabel(list, screen, scale, ui.fonts());
    if (debugOverlay) {
#ifdef KORVALEN_HAVE_SCENE_RENDERER
      const float res = adaptive ? resolution.scale() : 1.0f;
#else
      const float res = 1.0f;
#endif
      char line[96];
      std::snprintf(line, sizeof line, "3D %d%%  %.0f fps", static_cast<int>(res * 100 + 0.5f),
                    frameSeconds > 0 ? 1.0f / frameSeconds : 0.0f);
      drawDebugLine(list, screen, scale, ui.fonts(), line);
    }
    action = adCards.draw(list, screen, scale, minTarget, ui.fonts(), card, banners, back);
  };
  // The UI's pictures (panels, the splash logo) come from the window's own cache: drawn at about
  // their size they need no mipmaps, whose first build on a software renderer costs the start-up
  // more than the rest of the first frame.
  const TextureLookup lookup = [this](std::string_view name) { return textures->textureId(name); };
  ui.draw(e, w, h, lookup);
  ui.drawOnTop = nullptr;
  if (action == AdAction::Close) ads->close();
  if (action == AdAction::LeaveEarly) ads->leaveEarly();
}

void WindowOutputs::notify(const std::string& text, float seconds) { parts_->ui.notify(text, seconds); }

void WindowOutputs::adaptResolution(float startScale) {
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  parts_->adaptive = true;
  parts_->resolution.start(startScale);
#else
  (void)startScale;
#endif
}

bool WindowOutputs::frameTook(float seconds) {
  Parts& p = *parts_;
  p.frameSeconds += (seconds - p.frameSeconds) * 0.05f;
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  if (p.adaptive) return p.resolution.frame(seconds);
#endif
  return false;
}

float WindowOutputs::resolutionScale() const {
#ifdef KORVALEN_HAVE_SCENE_RENDERER
  if (parts_->adaptive) return parts_->resolution.scale();
#endif
  return 1.0f;
}

void WindowOutputs::showDebugOverlay(bool shown) { parts_->debugOverlay = shown; }

void WindowOutputs::logFrameRate() const {
  const Parts& p = *parts_;
  if (p.framesDrawn == 0) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - p.firstFrameAt).count();
  char line[128];
  std::snprintf(line, sizeof line, "window: %ld frames drawn in %.1f s after the first (%.1f a second)",
                p.framesDrawn, seconds, seconds > 0 ? p.framesDrawn / seconds : 0.0);
  engine::Log::info(line);
}

bool WindowOutputs::saveScreenshot(const std::filesystem::path& file, std::string& error) {
  const int w = parts_->width, h = parts_->height;
  RgbaImage image;
  image.width = w;
  image.height = h;
  image.pixels = parts_->target.readRgba(w, h);
  return writePng(file, image, error);
}

WindowEvents stepFrame(WindowOutputs& outputs, engine::Engine& e, float dt, const FrameHooks& hooks) {
  const WindowEvents events = outputs.readEvents(e);
  if (events.quit) return events;
  if (events.focusLost) {
    e.pauseApplication();
    e.store().flush();
  }
  // On the desktop Escape (and a phone's Back key) pauses a mission the way the pause button does;
  // behind an advert card the card takes it.
  if (events.back) e.pauseApplication();
  if (hooks.beforeFrame) hooks.beforeFrame();
  e.frame(dt);
  if (e.quitRequested() || e.system().quitAsked() || events.minimised) return events;
  outputs.draw(e, hooks.demoFlying && hooks.demoFlying());
  return events;
}

}  // namespace sdl
