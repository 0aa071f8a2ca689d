// What a host acts on after a frame's window events (read by the event pump), and the stop signals
// that count as closing the window: plain values, without SDL.
#pragma once

namespace sdl {

struct WindowEvents {
  bool quit = false;       // the window was closed, or the process was told to stop
  bool focusLost = false;  // the window lost focus or was minimised in this frame
  bool minimised = false;  // the window is minimised now: nothing is seen
  bool back = false;       // the Back key went down in this frame (not behind an advert card)
};

// From now on SIGTERM and SIGINT end the game as closing its window does (the event pump reports
// them as quit). Call before any thread starts, so that no thread is left with the default action.
void catchStopSignals();
// A stop signal came.
bool stopSignalled();
// Back to the default action of SIGTERM and SIGINT (a run without the window); one that came
// meanwhile is raised again.
void releaseStopSignals();

}  // namespace sdl
