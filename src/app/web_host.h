// The game in a browser page: the headless host (the same engine, frame order and scenes) plus the
// window's outputs (platform/sdl/window_outputs.h) over emscripten's SDL2 and WebGL 2, beside the
// desktop's window host. The page's main loop calls frame() once a display frame; there are no
// threads, so the sound device, the fonts and the host are made in turn. The 3D world adapts its
// resolution to the frame times (kept in the store for the next visit).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/window_host.h"

namespace sdl {
class WindowOutputs;
}

namespace app {

class MenuDemo;

class WebHost {
 public:
  // `options` as for the window; `debugOverlay` shows the 3D world's resolution and the frame rate.
  WebHost(const WindowRunOptions& options, bool debugOverlay);
  ~WebHost();

  // Opens the canvas's GL context, the UI and the first scene. False, with the reason in `why`.
  bool open(std::string& why);
  // One frame at the time passed since the last one. False once the game is to end (the store has
  // been flushed then: stop calling).
  bool frame();
  // The page was hidden or left: a running mission pauses as when the window loses focus, and the
  // store is flushed.
  void applicationPaused();
  // Shows a one-line notice on screen for `seconds`.
  void notify(const std::string& line, float seconds = 2.5f);
  // Makes the canvas `w` x `h` points when it is not that size already (it follows the page's).
  void fitTo(int w, int h);

  HeadlessHost& host() { return *host_; }

 private:
  void finish();

  WindowRunOptions options_;
  bool debugOverlay_;
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<sdl::WindowOutputs> out_;
  std::unique_ptr<MenuDemo> menuDemo_;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool framed_ = false;
  bool running_ = true;
  bool finished_ = false;
};

}  // namespace app
