// Commands that drive the run: scenes, frames, time, keys, and the process itself.
#include <cmath>
#include <csignal>
#include <cstdio>

#include "scenario/command.h"
#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

// No run needs more frames than this; a larger count is a typing error, not a plan.
constexpr int kMaxFrames = 100'000'000;

// "load SCENE" (or "load N", build index N) loads and runs one frame; "load SCENE fails" expects the
// load to be refused; "load SCENE hold" loads it (creation hooks run) and waits for "start" before
// the frame that runs its start hooks, so lines between can set fields and keys first.
void load(Command& c) {
  std::string scene = c.rest(1);
  const std::string& last = c.word(c.size() - 1);
  const bool expectFailure = c.size() >= 3 && last == "fails";
  const bool hold = c.size() >= 3 && last == "hold";
  if (expectFailure || hold) scene = scene.substr(0, scene.rfind(last));
  while (!scene.empty() && (scene.back() == ' ' || scene.back() == '\t')) scene.pop_back();
  if (scene.empty()) return c.malformed("usage: load SCENE [fails|hold]");
  // A number is a place in the build list ("load 0" is the first scene, as the game starts).
  if (int index; parseInt(scene, index, 0, 1'000'000)) {
    const std::string named = c.engine().sceneName(index);
    if (named.empty()) return c.fail("no scene with build index " + scene);
    scene = named;
  }
  const bool loaded = c.engine().loadSceneNow(scene);
  if (expectFailure) {
    c.expect(!loaded, "scene '" + scene + "' loaded");
    return;
  }
  if (!loaded) return c.fail("scene '" + scene + "' did not load (see the log)");
  if (hold) return c.runner().holdScene(true);
  c.runner().step(1);
}

// "masterpause on|off": the master pause of all sound, as the menu's sound switch sets it.
void masterpause(Command& c) {
  if (c.size() != 2 || (c.word(1) != "on" && c.word(1) != "off"))
    return c.malformed("usage: masterpause on|off");
  c.engine().setMasterPause(c.word(1) == "on");
}

void frames(Command& c) {
  int n;
  if (c.size() != 2) return c.malformed("usage: frames N");
  if (!c.intWord(1, n, 0, kMaxFrames)) return;
  c.runner().step(n);
}

void seconds(Command& c) {
  float s;
  if (c.size() != 2) return c.malformed("usage: seconds S");
  const double maxSeconds = static_cast<double>(kMaxFrames) * c.runner().frameTime();
  if (!c.floatWord(1, s, 0, maxSeconds)) return;
  c.runner().step(static_cast<int>(std::ceil(s / c.runner().frameTime() - 1e-4)));
}

void timescale(Command& c) {
  float s;
  if (c.size() != 2) return c.malformed("usage: timescale S");
  if (!c.floatWord(1, s, 0, 100)) return;
  c.engine().setTimeScale(s);
}

void kill(Command& c) {
  (void)c;
  // As if the player's phone killed the game right after the last frame committed.
  std::fflush(nullptr);
  std::raise(SIGKILL);
}

// "quit": the application quits, as closing the window does: every behaviour's quit hook runs and the
// store is flushed. Only checks run after it.
void quit(Command& c) {
  if (c.size() != 1) return c.malformed("usage: quit");
  c.engine().quit();
}

void key(Command& c) {
  if (c.size() != 2 || (c.word(1) != "escape" && c.word(1) != "back"))
    return c.malformed("usage: key escape");
  engine::Engine& e = c.engine();
  e.post([&e] {
    e.input().keyDown[static_cast<int>(engine::Key::Escape)] = true;
    e.input().keyDown[static_cast<int>(engine::Key::Back)] = true;
  });
}

// The frame time of the frames that follow, as --frame-time sets it for the whole run.
void frametime(Command& c) {
  float s;
  if (c.size() != 2) return c.malformed("usage: frametime S");
  if (!c.floatWord(1, s, 1e-4, 1)) return;
  c.runner().setFrameTime(s);
}

void screen(Command& c) {
  int w, h;
  if (c.size() != 3) return c.malformed("usage: screen W H");
  if (!c.intWord(1, w, 1, 100000) || !c.intWord(2, h, 1, 100000)) return;
  c.engine().system().screenWidth = w;
  c.engine().system().screenHeight = h;
}

const bool registered = addCommands({
    {"frametime", frametime},
    {"screen", screen},
    {"load", load},
    {"frames", frames},
    {"seconds", seconds},
    {"timescale", timescale},
    {"kill", kill},
    {"quit", quit},
    {"key", key},
    {"masterpause", masterpause},
});

}  // namespace

}  // namespace scenario
