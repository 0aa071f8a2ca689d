/*
 * Drains SDL's queue once per frame and turns it into a WindowEvents summary. The UI sees each
 * event first; quit, F11 presses and window events are then settled here, and the rest goes to the
 * input mapper. Stop signals arrive through one flag that poll reads after the queue is empty.
 */
#include "platform/sdl/event_pump.h"

#include <csignal>

namespace sdl {

namespace {

// This type can be written from a signal handler, so the handler only sets it and the frame loop
// does the work.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int) { stopSignal = 1; }

}  // namespace

void catchStopSignals() {
  // SDL's own handlers would only be set once its events start, after the window opens.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool stopSignalled() { return stopSignal != 0; }

void releaseStopSignals() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  // With the default action back, a stop caught earlier ends the process here, as SIGTERM even if
  // it came as SIGINT.
  if (stopSignal) std::raise(SIGTERM);
}

WindowEvents EventPump::poll(GameWindow& window, UiDrawer& ui, InputMapper& input) {
  WindowEvents out;
  // Must precede the events: it clears Back and ages the touches, which would spoil input already
  // read.
  input.beginFrame();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    ui.processEvent(ev);
    if (ev.type == SDL_QUIT) {
      out.quit = true;
      continue;
    }
    if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11 && !ev.key.repeat) {
      window.toggleFullscreen();
      continue;
    }
    if (ev.type == SDL_WINDOWEVENT) {
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
          out.focusLost = true;
          input.releaseAll();  // a key released elsewhere never reaches us
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          break;
        default:
          break;
      }
      continue;
    }
    input.handle(ev);
  }
  if (window.shown()) {
    int pw = 0, ph = 0, dw = 0, dh = 0;
    window.pointSize(pw, ph);
    window.drawableSize(dw, dh);
    input.setWindowSize(pw, ph, dw, dh);
  }
  out.quit = out.quit || stopSignalled();
  out.minimised = minimised_;
  out.back = input.backPressed();
  return out;
}

}  // namespace sdl
