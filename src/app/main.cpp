// korvalen: the game. Without a display (or with --headless) it runs a scenario, or the demo.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

#include "app/autoplay_run.h"
#include "app/headless_host.h"
#include "engine/log.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/simulated_ads.h"
#include "scenario/scenario_runner.h"

namespace {

const char* kUsage =
    "usage: korvalen [options]\n"
    "\n"
    "  --headless            run without a window or sound device (the default until the window\n"
    "                        game is built)\n"
    "  --scenario FILE       run the scenario FILE headless and exit 0 when every expectation held,\n"
    "                        1 when one did not, 2 on a malformed scenario or command line\n"
    "  --demo                run the built-in demo scenario headless and print what happened\n"
    "                        (the default with no scenario)\n"
    "  --autoplay LEVEL      let the autopilot fly level LEVEL (1 to 6000) through the player's\n"
    "                        controls and print the outcome; exit 0 when it won, 1 when not\n"
    "  --data-dir DIR        keep the progress store in DIR instead of the user's data folder\n"
    "  --assets DIR          read scenes, templates and sounds from DIR\n"
    "  --ads FILE            settings of the simulated ad networks (default: ads.json in the assets)\n"
    "  --frame-time SECONDS  fixed frame time of the headless run (default 1/60; 0.0001 to 1)\n"
    "  --seed N              seed of the game's random numbers (0 to 4294967295, default\n"
    "                        5489)\n"
    "  --quiet               do not echo the engine log\n"
    "  --help                show this help\n";

// Long enough to see how far past the three-minute goal a slow run went.
constexpr double kAutoplayLimitSeconds = 300.0;

int usageError(const std::string& what) {
  std::fprintf(stderr, "korvalen: %s\n\n%s", what.c_str(), kUsage);
  return 2;
}

// The shortest frame time a run accepts: below it "seconds" in a scenario would mean billions of frames.
constexpr float kMinFrameTime = 1e-4f;

// A whole number in [0, max], digits only (no sign, no blanks), or false.
bool parseUnsigned(const std::string& text, std::uint64_t max, std::uint64_t& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out <= max;
}

// A finite number in [min, max] written in full (no trailing characters), or false.
bool parseSeconds(const std::string& text, float min, float max, float& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  double d = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, d);
  if (ec != std::errc() || ptr != end || !(d >= min) || !(d <= max)) return false;
  out = static_cast<float>(d);
  return true;
}

bool isFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace

int main(int argc, char** argv) {
  app::HeadlessOptions options;
  std::string scenario;
  float frameTime = 1.0f / 60.0f;
  bool demo = false;
  int autoplayLevel = 0;
  std::string adsFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--headless") {
    } else if (arg == "--demo") {
      demo = true;
    } else if (arg == "--quiet") {
      engine::Log::setEcho(false);
    } else if (arg == "--scenario") {
      if (!value(scenario) || scenario.empty()) return usageError("--scenario needs a file");
      if (isFolder(scenario)) return usageError("--scenario needs a file, not the folder '" + scenario + "'");
    } else if (arg == "--autoplay") {
      char* end = nullptr;
      if (!value(v)) return usageError("--autoplay needs a level number");
      const long level = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || level < 1 || level > 6000)
        return usageError("--autoplay needs a level from 1 to 6000, not '" + v + "'");
      autoplayLevel = static_cast<int>(level);
    } else if (arg == "--data-dir") {
      if (!value(v) || v.empty()) return usageError("--data-dir needs a folder");
      options.dataDir = v;
    } else if (arg == "--assets") {
      if (!value(v) || v.empty()) return usageError("--assets needs a folder");
      options.assetsDir = v;
    } else if (arg == "--ads") {
      if (!value(adsFile) || adsFile.empty()) return usageError("--ads needs a file");
    } else if (arg == "--frame-time") {
      if (!value(v)) return usageError("--frame-time needs a number of seconds");
      if (!parseSeconds(v, kMinFrameTime, 1.0f, frameTime))
        return usageError("--frame-time must be from 0.0001 to 1, not '" + v + "'");
    } else if (arg == "--seed") {
      if (!value(v)) return usageError("--seed needs a number");
      std::uint64_t s = 0;
      if (!parseUnsigned(v, std::numeric_limits<std::uint32_t>::max(), s))
        return usageError("--seed must be a whole number from 0 to 4294967295, not '" + v + "'");
      options.seed = static_cast<std::uint32_t>(s);
    } else {
      return usageError("unknown option '" + arg + "'");
    }
  }
  if (autoplayLevel > 0 && (!scenario.empty() || demo))
    return usageError("--autoplay runs on its own, without a scenario or the demo");
  if (scenario.empty()) {
    demo = true;
    scenario = (options.assetsDir.empty() ? app::HeadlessHost::builtInAssets() : options.assetsDir) /
               "demo.scenario";
  }

  {
    // The shipped settings are optional; a file named on the command line must exist.
    const auto assets = options.assetsDir.empty() ? app::HeadlessHost::builtInAssets() : options.assetsDir;
    const std::filesystem::path file = adsFile.empty() ? assets / "ads.json" : std::filesystem::path(adsFile);
    std::error_code ec;
    if (!adsFile.empty() || std::filesystem::exists(file, ec)) {
      std::string error;
      const auto settings = engine::loadAdSettings(file, error);
      if (!settings) return usageError(error);
      options.ads = *settings;
    }
  }

  if (autoplayLevel > 0) {
    app::HeadlessHost host(options);
    app::AutoplayResult result;
    if (!app::runAutoplay(host.engine(), autoplayLevel, frameTime, kAutoplayLimitSeconds, result)) {
      std::fprintf(stderr, "korvalen: the gameplay scene did not load (see the log)\n");
      return 2;
    }
    app::printAutoplay(std::cout, autoplayLevel, result);
    host.engine().quit();
    return result.won ? 0 : 1;
  }
  app::HeadlessHost host(options);
  scenario::ScenarioRunner runner(host.engine(), frameTime, std::cout);
  runner.setScriptedAds(&host.ads());
  if (host.audio()) {
    runner.setLoudnessProbe([&host] {
      const float peak = host.peakLoudness();
      host.resetPeakLoudness();
      return peak;
    });
  }
  if (demo) std::cout << "korvalen: headless demo (" << scenario << ")\n";
  const scenario::ScenarioResult result = runner.runFile(scenario);
  host.engine().quit();
  if (result.malformed) return 2;
  std::cout << "korvalen: " << result.expectations - result.failures << " of " << result.expectations
            << " expectations held\n";
  return result.failures == 0 ? 0 : 1;
}
