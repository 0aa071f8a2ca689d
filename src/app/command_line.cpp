#include "app/command_line.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace app {

namespace {

// What an option's value is, and so how it is read and checked.
enum class Kind {
  Switch,   // no value
  Path,     // a file or folder, not empty
  Text,     // a name, not empty
  Whole,    // a whole number within the range
  Seconds,  // a decimal number of seconds within the range
  Size,     // WIDTHxHEIGHT, each side within the range
};

// The options as they are being read, with what the modes are chosen from at the end.
struct Reading {
  CommandLine& out;
  bool headless = false;
  bool framesGiven = false;
};

// One option's value once read and checked.
struct Value {
  std::string text;
  long long whole = 0;
  double seconds = 0;
  int width = 0, height = 0;
};

struct Option {
  const char* name;
  Kind kind;
  const char* value;  // the value's name in the help; nullptr for a switch
  const char* needs;  // what a missing value should have been ("a file")
  double lo, hi;      // the range of a number, or of each side of a size
  // The help; "{range}" stands for the range ("1 to 1000"), '\n' starts a continuation line.
  const char* help;
  void (*set)(Reading& r, const Value& v);
  bool refuseFolder = false;  // a path that must not name a folder
};

constexpr double kUint32Max = 4294967295.0;

// The one list of options: parsing, --help and the range errors all come from it.
const Option kOptions[] = {
    {"--window", Kind::Size, "WxH", "a size WxH", kMinWindowSide, kMaxWindowSide,
     "window size in points (default 1280x720)",
     [](Reading& r, const Value& v) {
       r.out.width = v.width;
       r.out.height = v.height;
     }},
    {"--fullscreen", Kind::Switch, nullptr, nullptr, 0, 0,
     "start in full screen (F11 switches while playing)",
     [](Reading& r, const Value&) { r.out.fullscreen = true; }},
    {"--fps-cap", Kind::Whole, "N", "a number of frames a second", 1, kMaxFpsCap,
     "draw at most N frames a second ({range}; default: the display's rate)",
     [](Reading& r, const Value& v) { r.out.fpsCap = static_cast<int>(v.whole); }},
    {"--scene", Kind::Text, "NAME", "a scene name", 0, 0,
     "start with the scene NAME instead of the first of the build list",
     [](Reading& r, const Value& v) { r.out.scene = v.text; }},
    {"--screenshot", Kind::Path, "FILE", "a file", 0, 0,
     "draw --frames frames off screen (after --scenario, or of the --autoplay\n"
     "mission, if given) and write the last one to FILE as a PNG; needs a\n"
     "display (Xvfb will do)",
     [](Reading& r, const Value& v) { r.out.screenshot = v.text; }},
    {"--frames", Kind::Whole, "N", "a number", 1, kMaxScreenshotFrames,
     "frames to draw for --screenshot ({range}, default 1)",
     [](Reading& r, const Value& v) {
       r.out.frames = static_cast<int>(v.whole);
       r.framesGiven = true;
     }},
    {"--headless", Kind::Switch, nullptr, nullptr, 0, 0,
     "run without a window or sound device: a scenario, or the demo",
     [](Reading& r, const Value&) { r.headless = true; }},
    {"--scenario", Kind::Path, "FILE", "a file", 0, 0,
     "run the scenario FILE headless and exit 0 when every expectation held,\n"
     "1 when one did not, 2 on a malformed scenario or command line",
     [](Reading& r, const Value& v) { r.out.scenario = v.text; }, true},
    {"--demo", Kind::Switch, nullptr, nullptr, 0, 0,
     "run the built-in demo scenario headless and print what happened",
     [](Reading& r, const Value&) { r.out.demo = true; }},
    {"--autoplay", Kind::Whole, "LEVEL", "a level number", 1, kMaxAutoplayLevel,
     "let the autopilot fly level LEVEL ({range}) through the player's\n"
     "controls: in the window as a demo (Escape still pauses), or with\n"
     "--screenshot off screen; with --headless or without a display it prints\n"
     "the outcome and exits 0 when it won, 1 when not",
     [](Reading& r, const Value& v) { r.out.autoplayLevel = static_cast<int>(v.whole); }},
    {"--data-dir", Kind::Path, "DIR", "a folder", 0, 0,
     "keep the progress store in DIR instead of the user's data folder",
     [](Reading& r, const Value& v) { r.out.dataDir = v.text; }},
    {"--assets", Kind::Path, "DIR", "a folder", 0, 0, "read scenes, templates, sounds and pictures from DIR",
     [](Reading& r, const Value& v) { r.out.assetsDir = v.text; }},
    {"--ads", Kind::Path, "FILE", "a file", 0, 0,
     "settings of the simulated ad networks (default: ads.json in the assets)",
     [](Reading& r, const Value& v) { r.out.adsFile = v.text; }},
    {"--frame-time", Kind::Seconds, "SECONDS", "a number of seconds", kMinFrameTime, 1,
     "fixed frame time of headless runs and screenshots (default 1/60;\n{range})",
     [](Reading& r, const Value& v) { r.out.frameTime = static_cast<float>(v.seconds); }},
    {"--seed", Kind::Whole, "N", "a number", 0, kUint32Max,
     "seed of the game's random numbers ({range}, default 5489)",
     [](Reading& r, const Value& v) { r.out.seed = static_cast<std::uint32_t>(v.whole); }},
    {"--quiet", Kind::Switch, nullptr, nullptr, 0, 0, "do not echo the engine log",
     [](Reading& r, const Value&) { r.out.quiet = true; }},
    {"--version", Kind::Switch, nullptr, nullptr, 0, 0, "print the game's version",
     [](Reading& r, const Value&) { r.out.mode = RunMode::Version; }},
    {"--help", Kind::Switch, nullptr, nullptr, 0, 0, "show this help",
     [](Reading& r, const Value&) { r.out.mode = RunMode::Help; }},
};

// A number of the range as the help and the errors write it.
std::string number(Kind kind, double x) {
  if (kind != Kind::Seconds) return std::to_string(static_cast<long long>(x));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", x);
  return buf;
}

std::string range(const Option& o) { return number(o.kind, o.lo) + " to " + number(o.kind, o.hi); }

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

bool wholeNumber(const std::string& s, double lo, double hi, long long& out) {
  if (s.empty() || s.size() > 20) return false;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

// Reads and checks `text` as the option's value; false with `error` set when it is not one.
bool readValue(const Option& o, const std::string& text, Value& v, std::string& error) {
  const std::string name = o.name;
  v.text = text;
  switch (o.kind) {
    case Kind::Switch:
      return true;
    case Kind::Path:
    case Kind::Text: {
      if (text.empty()) return error = name + " needs " + o.needs, false;
      std::error_code ec;
      if (o.refuseFolder && std::filesystem::is_directory(text, ec))
        return error = name + " needs " + o.needs + ", not the folder '" + text + "'", false;
      return true;
    }
    case Kind::Whole:
      if (!wholeNumber(text, o.lo, o.hi, v.whole))
        return error = name + " must be a whole number from " + range(o) + ", not '" + text + "'", false;
      return true;
    case Kind::Seconds: {
      // Below the shortest frame time "seconds" in a scenario would mean billions of frames.
      if (!plainDecimal(text, v.seconds) || !(v.seconds >= o.lo) || !(v.seconds <= o.hi))
        return error = name + " must be from " + range(o) + ", not '" + text + "'", false;
      return true;
    }
    case Kind::Size: {
      const auto x = text.find_first_of("xX");
      long long w = 0, h = 0;
      if (x == std::string::npos || !wholeNumber(text.substr(0, x), o.lo, o.hi, w) ||
          !wholeNumber(text.substr(x + 1), o.lo, o.hi, h))
        return error = name + " must be WIDTHxHEIGHT, each from " + range(o) + ", not '" + text + "'", false;
      v.width = static_cast<int>(w);
      v.height = static_cast<int>(h);
      return true;
    }
  }
  return false;
}

const Option* find(const std::string& arg) {
  const std::string name = arg == "-h" ? "--help" : arg;
  for (const Option& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

// Which run the options make, and the combinations no run takes.
bool chooseMode(const Reading& r, std::string& error) {
  CommandLine& out = r.out;
  if (out.autoplayLevel > 0) {
    if (out.demo || !out.scenario.empty() || !out.scene.empty())
      return error = "--autoplay flies its own mission, without a scenario, the demo or a scene", false;
    if (!out.screenshot.empty()) {
      if (r.headless) return error = "--screenshot draws frames and cannot run --headless", false;
      out.mode = RunMode::Screenshot;
    } else if (r.framesGiven) {
      return error = "--frames goes with --screenshot", false;
    } else {
      out.mode = r.headless ? RunMode::Autoplay : RunMode::AutoplayWindow;
    }
    return true;
  }
  if (!out.screenshot.empty()) {
    if (r.headless || out.demo)
      return error = "--screenshot draws frames and cannot run --headless or --demo", false;
    out.mode = RunMode::Screenshot;
  } else if (r.framesGiven) {
    return error = "--frames goes with --screenshot", false;
  } else if (r.headless || out.demo || !out.scenario.empty()) {
    if (!out.scene.empty())
      return error = "--scene goes with the window or --screenshot; a scenario loads its own", false;
    out.mode = RunMode::Headless;
  }
  return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  Reading r{out};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Option* o = find(args[i]);
    if (!o) return error = "unknown option '" + args[i] + "'", false;
    Value v;
    if (o->kind != Kind::Switch) {
      if (i + 1 >= args.size()) return error = args[i] + " needs " + o->needs, false;
      if (!readValue(*o, args[++i], v, error)) return false;
    }
    o->set(r, v);
    // Help and the version are answered at once, whatever else the line holds.
    if (out.mode == RunMode::Help || out.mode == RunMode::Version) return true;
  }
  return chooseMode(r, error);
}

std::string optionsHelp() {
  constexpr std::size_t kTextColumn = 24;
  std::string text;
  for (const Option& o : kOptions) {
    std::string left = std::string("  ") + o.name;
    if (o.value) left += std::string(" ") + o.value;
    left.resize(std::max(left.size() + 2, kTextColumn), ' ');
    std::string help = o.help;
    if (const auto at = help.find("{range}"); at != std::string::npos) help.replace(at, 7, range(o));
    text += left;
    for (const char c : help) {
      text += c;
      if (c == '\n') text += std::string(kTextColumn, ' ');
    }
    text += '\n';
  }
  return text;
}

std::string versionLine() {
#ifndef KORVALEN_VERSION
#define KORVALEN_VERSION "unknown"
#endif
  return std::string("korvalen ") + KORVALEN_VERSION + "\n";
}

std::string usage() {
  return "usage: korvalen [options]\n"
         "\n"
         "With no options the game opens its window at the first scene of the build list; without a\n"
         "display it plays the headless demo instead and says why.\n"
         "\n" +
         optionsHelp();
}

}  // namespace app
