#include "app/command_line.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace app {

const char* const kUsage =
    "usage: korvalen [options]\n"
    "\n"
    "With no options the game opens its window at the first scene of the build list; without a\n"
    "display it plays the headless demo instead and says why.\n"
    "\n"
    "  --window WxH          window size in points (default 1280x720)\n"
    "  --fullscreen          start in full screen (F11 switches while playing)\n"
    "  --fps-cap N           draw at most N frames a second (1 to 1000; default: the display's rate)\n"
    "  --scene NAME          start with the scene NAME instead of the first of the build list\n"
    "  --screenshot FILE     draw --frames frames off screen (after --scenario, or of the --autoplay\n"
    "                        mission, if given) and write the last one to FILE as a PNG; needs a\n"
    "                        display (Xvfb will do)\n"
    "  --frames N            frames to draw for --screenshot (1 to 100000, default 1)\n"
    "  --headless            run without a window or sound device: a scenario, or the demo\n"
    "  --scenario FILE       run the scenario FILE headless and exit 0 when every expectation held,\n"
    "                        1 when one did not, 2 on a malformed scenario or command line\n"
    "  --demo                run the built-in demo scenario headless and print what happened\n"
    "  --autoplay LEVEL      let the autopilot fly level LEVEL (1 to 6000) through the player's\n"
    "                        controls: in the window as a demo (Escape still pauses), or with\n"
    "                        --screenshot off screen; with --headless or without a display it prints\n"
    "                        the outcome and exits 0 when it won, 1 when not\n"
    "  --data-dir DIR        keep the progress store in DIR instead of the user's data folder\n"
    "  --assets DIR          read scenes, templates, sounds and pictures from DIR\n"
    "  --ads FILE            settings of the simulated ad networks (default: ads.json in the assets)\n"
    "  --frame-time SECONDS  fixed frame time of headless runs and screenshots (default 1/60;\n"
    "                        0.0001 to 1)\n"
    "  --seed N              seed of the game's random numbers (0 to 4294967295, default 5489)\n"
    "  --quiet               do not echo the engine log\n"
    "  --help                show this help\n";

namespace {

// A plain decimal number ("0.02", "1e-3"): no sign, spaces, hexadecimal or words.
bool plainDecimal(const std::string& v, double& out) {
#if defined(__cpp_lib_to_chars)
  const char* end = v.data() + v.size();
  const auto [ptr, ec] = std::from_chars(v.data(), end, out);
  return !v.empty() && ec == std::errc() && ptr == end;
#else
  // The browser build's C++ library reads no floating-point numbers with from_chars.
  if (v.empty() || !(std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '.')) return false;
  if (v.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  out = std::strtod(v.c_str(), &end);
  return end == v.c_str() + v.size();
#endif
}

bool wholeNumber(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty() || s.size() > 20) return false;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

bool windowSize(const std::string& s, int& w, int& h) {
  const auto x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!wholeNumber(s.substr(0, x), kMinWindowSide, kMaxWindowSide, a) ||
      !wholeNumber(s.substr(x + 1), kMinWindowSide, kMaxWindowSide, b))
    return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  bool headless = false, framesGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* what, std::string& v) {
      if (i + 1 >= args.size()) {
        error = arg + " needs " + what;
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      out.mode = RunMode::Help;
      return true;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--demo") {
      out.demo = true;
    } else if (arg == "--quiet") {
      out.quiet = true;
    } else if (arg == "--fullscreen") {
      out.fullscreen = true;
    } else if (arg == "--scenario") {
      if (!value("a file", v)) return false;
      if (v.empty()) return error = "--scenario needs a file", false;
      std::error_code ec;
      if (std::filesystem::is_directory(v, ec))
        return error = "--scenario needs a file, not the folder '" + v + "'", false;
      out.scenario = v;
    } else if (arg == "--data-dir") {
      if (!value("a folder", v)) return false;
      if (v.empty()) return error = "--data-dir needs a folder", false;
      out.dataDir = v;
    } else if (arg == "--assets") {
      if (!value("a folder", v)) return false;
      if (v.empty()) return error = "--assets needs a folder", false;
      out.assetsDir = v;
    } else if (arg == "--ads") {
      if (!value("a file", v)) return false;
      if (v.empty()) return error = "--ads needs a file", false;
      out.adsFile = v;
    } else if (arg == "--frame-time") {
      if (!value("a number of seconds", v)) return false;
      double t = 0;
      // Below the shortest frame time "seconds" in a scenario would mean billions of frames.
      if (!plainDecimal(v, t) || !(t >= kMinFrameTime) || !(t <= 1))
        return error = "--frame-time must be from 0.0001 to 1, not '" + v + "'", false;
      out.frameTime = static_cast<float>(t);
    } else if (arg == "--seed") {
      if (!value("a number", v)) return false;
      if (!wholeNumber(v, 0, UINT32_MAX, n))
        return error = "--seed must be a whole number from 0 to 4294967295, not '" + v + "'", false;
      out.seed = static_cast<std::uint32_t>(n);
    } else if (arg == "--window") {
      if (!value("a size WxH", v)) return false;
      if (!windowSize(v, out.width, out.height))
        return error = "--window must be WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) + " to " +
                       std::to_string(kMaxWindowSide) + ", not '" + v + "'",
               false;
    } else if (arg == "--fps-cap") {
      if (!value("a number of frames a second", v)) return false;
      if (!wholeNumber(v, 1, kMaxFpsCap, n))
        return error = "--fps-cap must be a whole number from 1 to " + std::to_string(kMaxFpsCap) +
                       ", not '" + v + "'",
               false;
      out.fpsCap = static_cast<int>(n);
    } else if (arg == "--screenshot") {
      if (!value("a file", v)) return false;
      if (v.empty()) return error = "--screenshot needs a file", false;
      out.screenshot = v;
    } else if (arg == "--frames") {
      if (!value("a number", v)) return false;
      if (!wholeNumber(v, 1, kMaxScreenshotFrames, n))
        return error = "--frames must be a whole number from 1 to " + std::to_string(kMaxScreenshotFrames) +
                       ", not '" + v + "'",
               false;
      out.frames = static_cast<int>(n);
      framesGiven = true;
    } else if (arg == "--autoplay") {
      if (!value("a level number", v)) return false;
      if (!wholeNumber(v, 1, 6000, n))
        return error = "--autoplay needs a level from 1 to 6000, not '" + v + "'", false;
      out.autoplayLevel = static_cast<int>(n);
    } else if (arg == "--scene") {
      if (!value("a scene name", v)) return false;
      if (v.empty()) return error = "--scene needs a scene name", false;
      out.scene = v;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  if (out.autoplayLevel > 0) {
    if (out.demo || !out.scenario.empty() || !out.scene.empty())
      return error = "--autoplay flies its own mission, without a scenario, the demo or a scene", false;
    if (!out.screenshot.empty()) {
      if (headless) return error = "--screenshot draws frames and cannot run --headless", false;
      out.mode = RunMode::Screenshot;
    } else if (framesGiven) {
      return error = "--frames goes with --screenshot", false;
    } else {
      out.mode = headless ? RunMode::Autoplay : RunMode::AutoplayWindow;
    }
    return true;
  }
  if (!out.screenshot.empty()) {
    if (headless || out.demo)
      return error = "--screenshot draws frames and cannot run --headless or --demo", false;
    out.mode = RunMode::Screenshot;
  } else if (framesGiven) {
    return error = "--frames goes with --screenshot", false;
  } else if (headless || out.demo || !out.scenario.empty()) {
    if (!out.scene.empty())
      return error = "--scene goes with the window or --screenshot; a scenario loads its own", false;
    out.mode = RunMode::Headless;
  }
  return true;
}

}  // namespace app
