// The game's desktop window: SDL2 with an OpenGL 3.3 core context (through libepoxy), resizable and
// high-DPI aware, full screen on request, vsync when the driver offers it. A hidden window serves
// off-screen renders (screenshots).
#pragma once

#include <SDL.h>

#include <string>

#include "platform/sdl/window_options.h"

namespace sdl {

class GameWindow {
 public:
  GameWindow() = default;
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // False, with the reason in `error`, when no window or no GL 3.3 core context can be had.
  bool open(const WindowOptions& options, std::string& error);

  // Starts looking for game controllers (kept off the path to the first frame: it scans devices).
  void startControllers();

  SDL_Window* window() const { return window_; }
  void* glContext() const { return context_; }
  // The size that is drawn, in pixels (larger than the point size on high-DPI displays).
  void drawableSize(int& w, int& h) const;
  void pointSize(int& w, int& h) const;
  // Resizes the window to `w` x `h` points (in a browser page: the canvas, at the device's pixel ratio).
  void setPointSize(int w, int h);
  // Dots per inch of the display the window is on (96 when the display does not say).
  float dpi() const;
  // Shown on the screen (not a hidden window drawing off screen).
  bool shown() const { return window_ && !hidden_; }
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  bool vsync() const { return vsync_; }
  void swap() { SDL_GL_SwapWindow(window_); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool fullscreen_ = false;
  bool hidden_ = false;
  bool vsync_ = false;
  bool ownsVideo_ = false;
  bool controllersStarted_ = false;
};

}  // namespace sdl
