// The command line as anyone might type it: each input is split at line ends into the words after
// the program name. What is accepted must hold the ranges the options promise; what is refused must
// say why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

bool sound(const app::CommandLine& c) {
  const bool windowOk = c.width >= app::kMinWindowSide && c.width <= app::kMaxWindowSide &&
                        c.height >= app::kMinWindowSide && c.height <= app::kMaxWindowSide;
  const bool frameTimeOk =
      std::isfinite(c.frameTime) && c.frameTime >= app::kMinFrameTime && c.frameTime <= 1;
  return windowOk && frameTimeOk && c.fpsCap >= 0 && c.fpsCap <= app::kMaxFpsCap && c.frames >= 1 &&
         c.frames <= app::kMaxScreenshotFrames && c.autoplayLevel >= 0 && c.autoplayLevel <= 6000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  if (size == 0) args.clear();
  app::CommandLine line;
  std::string error;
  if (app::parseCommandLine(args, line, error)) {
    if (!sound(line)) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
