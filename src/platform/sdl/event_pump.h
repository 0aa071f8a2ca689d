// One frame's window events read and handed out: the UI and the input mapper take theirs, F11
// switches full screen, and the host gets a small summary of what it must act on. A stop signal
// (SIGTERM, SIGINT) counts as closing the window, so the game ends cleanly and keeps its progress.
#pragma once

#include "platform/sdl/game_window.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/ui_drawer.h"

namespace sdl {

// What the host acts on after a frame's events.
struct WindowEvents {
  bool quit = false;       // the window was closed, or the process was told to stop
  bool focusLost = false;  // the window lost focus or was minimised in this frame
  bool minimised = false;  // the window is minimised now: nothing is seen
  bool back = false;       // the Back key went down in this frame
};

// From now on SIGTERM and SIGINT end the game as closing its window does (checked by the pump, and
// by the host between its start-up steps). Call before any thread starts, so every thread
// inherits the handlers.
void catchStopSignals();
// A stop signal came.
bool stopSignalled();

class EventPump {
 public:
  // Reads every pending event; the input mapper starts its frame first and learns the window's size
  // after (a hidden window keeps the size it was drawn at).
  WindowEvents poll(GameWindow& window, UiDrawer& ui, InputMapper& input);

 private:
  bool minimised_ = false;
};

}  // namespace sdl
