// The command line of korvalen, read into options with every value range-checked. One table of the
// options (command_line.cpp) gives the parsing, the ranges and their errors, and --help. A
// malformed line gives the reason in `error` (the caller prints it with the usage and exits 2).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Autoplay is the autopilot's headless run; AutoplayWindow its demo in the window (a screenshot of
// it is Screenshot with `autoplayLevel` set).
enum class RunMode { Window, Headless, Screenshot, Autoplay, AutoplayWindow, Help, Version };

struct CommandLine {
  RunMode mode = RunMode::Window;
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::filesystem::path adsFile;   // empty: ads.json in the assets, when there is one
  std::filesystem::path scenario;  // empty: the demo (headless) or none (screenshot)
  bool demo = false;
  bool quiet = false;
  float frameTime = 1.0f / 60.0f;
  std::uint32_t seed = 5489u;
  int width = 1280, height = 720;
  bool fullscreen = false;
  int fpsCap = 0;
  std::filesystem::path screenshot;
  int frames = 1;
  std::string scene;
  int autoplayLevel = 0;  // 1 to 6000 with --autoplay, else 0
};

// Limits of the values.
inline constexpr int kMinWindowSide = 160, kMaxWindowSide = 8192;
inline constexpr int kMaxFpsCap = 1000;
inline constexpr int kMaxScreenshotFrames = 100000;
inline constexpr float kMinFrameTime = 1e-4f;
inline constexpr int kMaxAutoplayLevel = 6000;

// False with `error` set on a malformed line. `args` excludes the program name.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The help: what the game does without options, then each option with its value and range.
std::string usage();
// The options' lines of the help alone.
std::string optionsHelp();
// What --version prints: "korvalen 1.0.0" and a line end.
std::string versionLine();

}  // namespace app
