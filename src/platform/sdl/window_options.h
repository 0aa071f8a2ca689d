// How a host asks for its window, and whether a display is there at all: plain values, without SDL.
#pragma once

namespace sdl {

struct WindowOptions {
  int width = 1280;  // in window points
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;
  bool vsync = true;
  // The smallest size a resize may give the window, in points; the UI is laid out for no less.
  int minWidth = 160, minHeight = 160;
};

// Whether a display server is named in the environment at all (X11 or Wayland).
bool displayNamed();

}  // namespace sdl
