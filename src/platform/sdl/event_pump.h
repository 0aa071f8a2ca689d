// One frame's window events read and handed out: the UI and the input mapper take theirs, F11
// switches full screen, and the host gets a small summary of what it must act on. A stop signal
// (SIGTERM, SIGINT) counts as closing the window, so the game ends cleanly and keeps its progress.
#pragma once

#include "platform/sdl/game_window.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/ui_drawer.h"
#include "platform/sdl/window_events.h"

namespace sdl {

class EventPump {
 public:
  // Reads every pending event; the input mapper starts its frame first and learns the window's size
  // after (a hidden window keeps the size it was drawn at).
  WindowEvents poll(GameWindow& window, UiDrawer& ui, InputMapper& input);

 private:
  bool minimised_ = false;
};

}  // namespace sdl
