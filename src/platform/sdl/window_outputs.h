// The window's side of a host: the SDL window with its GL frame, the input from its devices, the 3D
// world, the on-screen UI with the game's own advert cards and banners, and the system services the
// desktop offers. A host owns one beside its engine and calls stepFrame() once a frame: the desktop
// from its own loop, a browser from its frame callback.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/ui_theme.h"
#include "platform/sdl/window_events.h"
#include "platform/sdl/window_options.h"

namespace engine {
class Engine;
class SimulatedAds;
}  // namespace engine

namespace sdl {

class GameWindow;

class WindowOutputs {
 public:
  WindowOutputs();
  ~WindowOutputs();
  WindowOutputs(const WindowOutputs&) = delete;
  WindowOutputs& operator=(const WindowOutputs&) = delete;

  // Opens the window on the thread that draws. False, with the reason in `why`, when there is none
  // to be had (no display, no GL 3.3).
  bool openWindow(const WindowOptions& options, std::string& why);
  // After openWindow: the on-screen UI with `fonts` (baked meanwhile). False, with the reason in `why`.
  bool startUi(FontBake fonts, std::string& why);
  // Then, with the engine: the pictures and the 3D renderer from its assets, a hidden window's
  // off-screen frame, the browser and the clipboard as the system's address opener and share sheet,
  // and the screen size. False, with the reason in `why`.
  bool start(engine::Engine& engine, engine::SimulatedAds& ads, std::string& why);

  // Step 1 of a frame: the window's events, and the game's input for the frame (none behind a
  // full-screen advert card, which takes the presses and the Back key).
  WindowEvents readEvents(engine::Engine& engine);
  // Draws the frame: the 3D world, the UI, the advert cards and banners over it, and the demo's
  // label while `demoFlying`; shows it unless the window is hidden.
  void draw(engine::Engine& engine, bool demoFlying);
  // Shows a line of text near the bottom of the screen for `seconds` (after startUi).
  void notify(const std::string& text, float seconds);
  // Adaptive resolution from now on: the 3D world is drawn at `startScale` of the screen's
  // resolution along each side, then at what the frame times given to frameTook call for (the UI
  // stays sharp). Without the 3D renderer it does nothing.
  void adaptResolution(float startScale);
  // The real time the last frame took: feeds the adaptive resolution and the debug overlay's frame
  // rate. True when the 3D world's scale changed.
  bool frameTook(float seconds);
  // The share of the screen's resolution the 3D world is drawn at (1 without adaptive resolution).
  float resolutionScale() const;
  // The debug overlay: the 3D world's resolution and the frame rate at the bottom of the screen.
  void showDebugOverlay(bool shown);
  // Logs the frames drawn since the first one and their rate (a host calls it as the run ends).
  void logFrameRate() const;
  // Writes the last frame drawn as a PNG.
  bool saveScreenshot(const std::filesystem::path& file, std::string& error);

  GameWindow& window();
  // The window's swaps wait for the display.
  bool vsync() const;
  // The first frame's log line gives its time since `processStart`.
  void timeFirstFrameFrom(std::chrono::steady_clock::time_point processStart);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// What a host adds to a window frame.
struct FrameHooks {
  // After the frame's input is written and before the frame: a demo pilot's hand on the controls.
  std::function<void()> beforeFrame;
  // The demo's pilot has the controls (its label shows).
  std::function<bool()> demoFlying;
};

// One frame of a host with a window: the events and input; leaving the window (focus lost,
// minimised) pauses the game through the application-pause hook and flushes the store, and so
// does the Back key, without the flush; the hooks; the engine's frame of `dt` seconds; the drawing,
// unless the window is minimised or the game asked to quit. Returns the events (quit: stop calling).
WindowEvents stepFrame(WindowOutputs& outputs, engine::Engine& engine, float dt, const FrameHooks& hooks);

}  // namespace sdl
