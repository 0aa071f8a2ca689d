// korvalen: the game. It opens its window where there is a display; without one (or with
// --headless) it runs a scenario, or the demo. --autoplay lets the autopilot fly a mission, in the
// window or headless. --screenshot draws frames off screen into a PNG.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_run.h"
#include "app/command_line.h"
#include "app/headless_host.h"
#include "app/window_host.h"
#include "engine/log.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/simulated_ads.h"
#include "platform/openal/openal_audio.h"
#include "platform/sdl/window_events.h"
#include "scenario/scenario_runner.h"

namespace {

// When the kernel started this process (its start time since boot), falling back to now: the
// start-up time then includes loading the libraries, not only what main does.
std::chrono::steady_clock::time_point processStartTime() {
  const auto now = std::chrono::steady_clock::now();
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return now;
  char buf[1024];
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = '\0';
  // Field 22, counted after the command name in parentheses (which may hold spaces).
  const char* p = std::strrchr(buf, ')');
  if (!p) return now;
  unsigned long long start = 0;
  int field = 2;
  for (const char* c = p + 1; *c && field < 22; ++c)
    if (*c == ' ' && ++field == 22) start = std::strtoull(c + 1, nullptr, 10);
  timespec boot{};
  const long ticks = sysconf(_SC_CLK_TCK);
  if (start == 0 || ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return now;
  const double sinceBoot = boot.tv_sec + boot.tv_nsec / 1e9;
  const double age = sinceBoot - static_cast<double>(start) / ticks;
  if (!(age >= 0) || age > 10) return now;
  return now -
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(age));
}

const auto kProcessStart = processStartTime();

int usageError(const std::string& what) {
  std::fprintf(stderr, "korvalen: %s\n\n%s", what.c_str(), app::usage().c_str());
  return 2;
}

// The host's options; false with `error` set when the ad settings cannot be read.
bool hostOptions(const app::CommandLine& cl, app::HeadlessOptions& o, std::string& error) {
  o.dataDir = cl.dataDir;
  o.assetsDir = cl.assetsDir;
  o.seed = cl.seed;
  // The shipped ad settings are optional; a file named on the command line must exist.
  const auto assets = cl.assetsDir.empty() ? app::HeadlessHost::builtInAssets() : cl.assetsDir;
  const std::filesystem::path file = cl.adsFile.empty() ? assets / "ads.json" : cl.adsFile;
  std::error_code ec;
  if (!cl.adsFile.empty() || std::filesystem::exists(file, ec)) {
    const auto settings = engine::loadAdSettings(file, error);
    if (!settings) return false;
    o.ads = *settings;
  }
  return true;
}

std::filesystem::path demoScenario(const app::CommandLine& cl) {
  return (cl.assetsDir.empty() ? app::HeadlessHost::builtInAssets() : cl.assetsDir) / "demo.scenario";
}

// Runs a scenario (or the demo) headless; the exit code says whether every expectation held.
int runHeadless(const app::CommandLine& cl) {
  std::filesystem::path scenario = cl.scenario;
  const bool demo = cl.demo || scenario.empty();
  if (scenario.empty()) scenario = demoScenario(cl);
  app::HeadlessOptions options;
  std::string error;
  if (!hostOptions(cl, options, error)) return usageError(error);
  app::HeadlessHost host(options);
  scenario::ScenarioRunner runner(host.engine(), cl.frameTime, std::cout);
  runner.setScriptedAds(&host.ads());
  if (host.audio()) {
    runner.setLoudnessProbe([&host] {
      const float peak = host.peakLoudness();
      host.resetPeakLoudness();
      return peak;
    });
  }
  if (demo) std::cout << "korvalen: headless demo (" << scenario.string() << ")\n";
  const scenario::ScenarioResult result = runner.runFile(scenario);
  host.engine().quit();
  if (result.malformed) return 2;
  std::cout << "korvalen: " << result.expectations - result.failures << " of " << result.expectations
            << " expectations held\n";
  return result.failures == 0 ? 0 : 1;
}

// Long enough to see how far past the three-minute goal a slow run went.
constexpr double kAutoplayLimitSeconds = 300.0;

// The autopilot flies one level headless; the exit code says whether it won.
int runAutoplayHeadless(const app::CommandLine& cl) {
  app::HeadlessOptions options;
  std::string error;
  if (!hostOptions(cl, options, error)) return usageError(error);
  app::HeadlessHost host(options);
  app::AutoplayResult result;
  if (!app::runAutoplay(host.engine(), cl.autoplayLevel, cl.frameTime, kAutoplayLimitSeconds, result)) {
    std::fprintf(stderr, "korvalen: the gameplay scene did not load (see the log)\n");
    return 2;
  }
  app::printAutoplay(std::cout, cl.autoplayLevel, result);
  host.engine().quit();
  return result.won ? 0 : 1;
}

// Makes the window fly the --autoplay mission: its start in place of the first scene, and the
// autopilot on the controls each frame.
void flyAutoplay(const app::CommandLine& cl, app::WindowRunOptions& o) {
  if (cl.autoplayLevel <= 0) return;
  const int level = cl.autoplayLevel;
  o.startScene = [level](engine::Engine& e) { return app::startAutoplayMission(e, level); };
  auto demo = std::make_shared<app::AutoplayDemo>();
  o.beforeFrame = [demo](engine::Engine& e) { demo->beforeFrame(e); };
}

app::WindowRunOptions windowOptions(const app::CommandLine& cl, const app::HeadlessOptions& host,
                                    bool hidden) {
  app::WindowRunOptions o;
  o.host = host;
  // In the window the simulated networks answer on their own; an off-screen render stays scripted so
  // its picture is the same every run.
  o.host.adMode = hidden ? engine::AdMode::Scripted : engine::AdMode::Timed;
  o.window.width = cl.width;
  o.window.height = cl.height;
  o.window.fullscreen = cl.fullscreen;
  o.window.hidden = hidden;
  o.window.minWidth = o.window.minHeight = app::kMinWindowSide;
  o.fpsCap = cl.fpsCap;
  o.scene = cl.scene;
  o.processStart = kProcessStart;
  flyAutoplay(cl, o);
  return o;
}

int runScreenshot(const app::CommandLine& cl) {
  if (!sdl::displayNamed()) {
    std::fprintf(stderr,
                 "korvalen: --screenshot needs a display (DISPLAY and WAYLAND_DISPLAY are unset); "
                 "try xvfb-run\n");
    return 1;
  }
  app::HeadlessOptions host;
  std::string error;
  if (!hostOptions(cl, host, error)) return usageError(error);
  app::WindowHost window(windowOptions(cl, host, true));
  std::string why;
  if (!window.open(why)) {
    std::fprintf(stderr, "korvalen: cannot draw off screen: %s\n", why.c_str());
    return window.sceneFailed() ? 2 : 1;
  }
  int code = 0;
  if (!cl.scenario.empty()) {
    // The scenario brings the game to the screen to be taken; its expectations still count.
    scenario::ScenarioRunner runner(window.host().engine(), cl.frameTime, std::cout);
    runner.setScriptedAds(&window.host().ads());
    const scenario::ScenarioResult result = runner.runFile(cl.scenario);
    if (result.malformed) return 2;
    if (result.failures) code = 1;
  }
  window.step(cl.frames, cl.frameTime);
  if (!window.saveScreenshot(cl.screenshot, error)) {
    std::fprintf(stderr, "korvalen: %s\n", error.c_str());
    return 1;
  }
  std::cout << "korvalen: wrote " << cl.screenshot.string() << "\n";
  return code;
}

// Opens the window and plays in it. Without a display, or when no window opens, `fallback` runs
// headless instead, after one line saying why (`doing` says what the fallback does) on `notice`.
// A scene that cannot load while a display is there is an error, not a fallback: the demo would hide
// the mistake.
int runInWindowOr(const app::CommandLine& cl, int (*fallback)(const app::CommandLine&), const char* doing,
                  std::FILE* notice) {
  if (!sdl::displayNamed()) {
    std::fprintf(notice, "korvalen: no display (DISPLAY and WAYLAND_DISPLAY are unset), %s\n", doing);
    std::fflush(notice);
    engine::OpenALAudio::mixOnLoopbackOnly();  // no thread has started yet
    return fallback(cl);
  }
  app::HeadlessOptions host;
  std::string why;
  if (!hostOptions(cl, host, why)) return usageError(why);
  sdl::catchStopSignals();  // before the window's helper threads start
  {
    app::WindowHost window(windowOptions(cl, host, false));
    if (window.open(why)) return window.run();
    if (window.sceneFailed()) {
      std::fprintf(stderr, "korvalen: %s\n", why.c_str());
      return 2;
    }
  }
  sdl::releaseStopSignals();  // the headless run ends on them at once, as it always has
  std::fprintf(notice, "korvalen: no window (%s), %s\n", why.c_str(), doing);
  std::fflush(notice);
  return fallback(cl);
}

// The autopilot's demo in the window; the notice goes to stderr so that the headless run's output
// stays exactly what it is with --headless.
int runAutoplayWindow(const app::CommandLine& cl) {
  return runInWindowOr(cl, runAutoplayHeadless, "flying headless", stderr);
}

int runWindow(const app::CommandLine& cl) {
  return runInWindowOr(cl, runHeadless, "playing the headless demo", stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::CommandLine cl;
  std::string error;
  if (!app::parseCommandLine(args, cl, error)) return usageError(error);
  if (cl.quiet) engine::Log::setEcho(false);
  // Runs without a sound device mix on loopback devices only; they say so before any thread starts.
  // The window's sound goes to the device the user's OpenAL settings choose.
  if (cl.mode == app::RunMode::Headless || cl.mode == app::RunMode::Autoplay ||
      cl.mode == app::RunMode::Screenshot)
    engine::OpenALAudio::mixOnLoopbackOnly();
  switch (cl.mode) {
    case app::RunMode::Help:
      std::fputs(app::usage().c_str(), stdout);
      return 0;
    case app::RunMode::Version:
      std::fputs(app::versionLine().c_str(), stdout);
      return 0;
    case app::RunMode::Headless:
      return runHeadless(cl);
    case app::RunMode::Screenshot:
      return runScreenshot(cl);
    case app::RunMode::Autoplay:
      return runAutoplayHeadless(cl);
    case app::RunMode::AutoplayWindow:
      return runAutoplayWindow(cl);
    case app::RunMode::Window:
      return runWindow(cl);
  }
  return 0;
}
