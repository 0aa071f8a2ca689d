// The game in a desktop window: the headless host (the same engine, frame order and scenes) plus
// the window's outputs (platform/sdl/window_outputs.h): the 3D world and the on-screen UI, sound on
// the default device, input from the keyboard, mouse, touch screen and controllers, and the system
// services. This file wires them and keeps the desktop's frame clock; each frame is the window's
// frame step.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/headless_host.h"
#include "platform/sdl/window_options.h"

namespace sdl {
class WindowOutputs;
}

namespace app {

class MenuDemo;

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
  // Plays until the player quits (or a stop signal comes); returns the exit code.
  int run();
  // Steps `frames` frames of `frameTime` seconds each, drawing each one (off screen when the window
  // is hidden). Returns false when the game asked to quit.
  bool step(int frames, float frameTime);
  // Writes the last drawn frame as a PNG.
  bool saveScreenshot(const std::filesystem::path& file, std::string& error);

  HeadlessHost& host() { return *host_; }

 private:
  // One frame step; false once the game is to end.
  bool frame(float dt);
  void finish();

  WindowRunOptions options_;
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<sdl::WindowOutputs> out_;
  std::unique_ptr<MenuDemo> menuDemo_;
  bool running_ = true;
  bool minimised_ = false;
  bool finished_ = false;
  bool sceneFailed_ = false;
};

}  // namespace app
