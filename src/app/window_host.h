// The game in a desktop window: the headless host (the same engine, frame order and scenes) plus
// outputs: an SDL window with the 3D world and the on-screen UI drawn over it, sound on the default
// device, input from the keyboard, mouse, touch screen and controllers, and the system services.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/headless_host.h"
#include "platform/sdl/game_window.h"

namespace app {

struct WindowRunOptions {
  HeadlessOptions host;
  sdl::WindowOptions window;
  int fpsCap = 0;     // 0: as fast as vsync allows
  std::string scene;  // the first scene; empty: build index 0
  // When set, starts the first scene in place of `scene` (false: it did not load).
  std::function<bool(engine::Engine&)> startScene;
  // When set, runs each frame after the player's input is written and before the frame: a demo
  // pilot's hand on the controls.
  std::function<void(engine::Engine&)> beforeFrame;
  // Adaptive resolution: the 3D world is drawn at a lower resolution while frames run long (the UI
  // stays sharp); the scale is kept in the store for the next start.
  bool adaptiveResolution = false;
  // The debug overlay: the 3D world's resolution and the frame rate at the bottom of the screen.
  bool debugOverlay = false;
  // When the process started, for the start-up time of the first drawn frame.
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

class WindowHost {
 public:
  explicit WindowHost(const WindowRunOptions& options);
  ~WindowHost();

  // Opens the window and starts the first scene. False, with the reason in `why`, when there is no
  // window to be had (no display, no GL 3.3).
  bool open(std::string& why);
  // After a failed open: the window was there, but the first scene is missing or broken.
  bool sceneFailed() const { return sceneFailed_; }
  // Plays until the player quits; returns the exit code.
  int run();
  // One frame of run(): input, the frame at the time passed since the last one, drawing. False once
  // the game or the player asked to quit (the store is flushed then). A browser page's main loop
  // calls it once a display frame.
  bool runFrame();
  // The application went to the background (the window lost focus or was minimised, the page was
  // hidden): a running mission pauses as its pause button does, held input is let go and the store
  // is flushed.
  void applicationPaused();
  // Shows a one-line notice on screen for a few seconds.
  void notify(const std::string& line, float seconds = 2.5f);
  // Makes the window `w` x `h` points, when it is not that size already (a browser page follows the
  // page's size this way).
  void fitTo(int w, int h);
  // Steps `frames` frames of `frameTime` seconds each, drawing each one (off screen when the window
  // is hidden). Returns false when the game asked to quit.
  bool step(int frames, float frameTime);
  // Reads back the last drawn frame and writes it as a PNG.
  bool saveScreenshot(const std::filesystem::path& file, std::string& error);

  HeadlessHost& host() { return *host_; }

 private:
  struct Outputs;
  void pollEvents();
  // After the player's input is written: the menu's demo and the run's own hook set the controls.
  void beforeFrame();
  void drawFrame();
  void drawAdsAndUi(int w, int h, const std::function<unsigned(std::string_view)>& textures);
  void finish();

  WindowRunOptions options_;
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<Outputs> out_;
  bool running_ = true;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool framed_ = false;
  bool finished_ = false;
  bool sceneFailed_ = false;
};

}  // namespace app
