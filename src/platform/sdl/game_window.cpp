/*
 * Owns the SDL window and its OpenGL context. open works in a fixed order: hints, video, context
 * attributes, window, context, version check, swap interval. It stops at the first failure with
 * the reason in error, and whatever exists by then is left for the destructor to free. The other
 * methods work on the stored window.
 */
#include "platform/sdl/game_window.h"

#include <cstdlib>

#include "engine/log.h"
#include "platform/gl/gl_api.h"

namespace sdl {

bool displayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (w && *w);
}

// Each handle is tested because open may have stopped halfway, and the context goes before the
// window it was made for.
GameWindow::~GameWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // The window is the only user of SDL in the process: shut it down whole (its D-Bus link too).
  if (ownsVideo_) SDL_Quit();
}

bool GameWindow::open(const WindowOptions& o, std::string& error) {
  // Drawn at the display's real resolution; the phone's Back key reaches the game as a key.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  // Set as soon as video is up, so that SDL is shut down even when a later step of open fails.
  ownsVideo_ = true;

#ifdef __EMSCRIPTEN__
  // The browser's WebGL 2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
  // SDL reads these attributes while it creates the window and context, so they have to be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // A hidden window is never made full screen, whatever the options say.
  if (o.fullscreen && !o.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow("Korvalen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  hidden_ = o.hidden;
  SDL_SetWindowMinimumSize(window_, o.minWidth, o.minHeight);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
#ifndef __EMSCRIPTEN__
  // The version is ten times the major number plus the minor, so 33 means 3.3 and 21 is reported
  // as "2.1". It can only be asked once the context is current.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + ", the game needs 3.3";
    return false;
  }
#endif
  vsync_ = false;
  // Interval -1 lets a late frame swap at once instead of waiting for the next refresh; where it
  // is refused, 1 is tried. vsync_ stays false if both fail. A hidden window takes interval 0, so
  // off-screen renders do not wait for the display.
  if (o.vsync && !o.hidden) {
    // Adaptive vsync where offered, plain vsync otherwise.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  engine::Log::info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                    " on " + (renderer ? renderer : "?"));
  return true;
}

void GameWindow::startControllers() {
  if (controllersStarted_) return;
  // Set before the attempt, so a failure is warned about once and not tried again.
  controllersStarted_ = true;
  // Controllers are optional: without the subsystem the game plays with keys, mouse and touch. Those
  // already plugged in arrive as "added" events.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    engine::Log::warning(std::string("input: no game controller support: ") + SDL_GetError());
}

void GameWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

void GameWindow::pointSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

void GameWindow::setPointSize(int w, int h) { SDL_SetWindowSize(window_, w, h); }

float GameWindow::dpi() const {
  float ddpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
  return 96.0f;
}

void GameWindow::setFullscreen(bool on) {
  // Does nothing before open or when already in the wanted mode. fullscreen_ changes only after
  // SDL succeeds, so after a failure toggleFullscreen asks for the same switch again.
  if (!window_ || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  else
    engine::Log::warning(std::string("window: cannot change full screen: ") + SDL_GetError());
}

}  // namespace sdl
