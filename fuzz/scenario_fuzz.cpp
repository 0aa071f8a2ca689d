// Scenario text as anyone might write it: each input is read and run, line by line, against the
// shipped game. Lines that would end the process ("kill") or make it run for long (frames, seconds
// or frame times that add up to more than a few dozen frames) are left out, so that the fuzzer
// looks at reading and running lines; numbers outside what a command takes still reach it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz_world.h"
#include "scenario/scenario_runner.h"

namespace {

// A number word as strtod reads it whole, or NaN.
double numberIn(const std::string& word) {
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  return end && *end == '\0' && !word.empty() ? v : NAN;
}

// True for values the command takes that would run too long; out-of-range and unreadable values,
// which the command must refuse, pass.
bool runsLong(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  if (words[0] == "kill") return true;
  if (words.size() < 2) return false;
  const double v = numberIn(words[1]);
  if (std::isnan(v)) return false;
  if (words[0] == "frames") return v > 30 && v <= 2147483647.0;
  if (words[0] == "seconds") return v > 0.5 && v < 1e9;
  if (words[0] == "frametime") return v > 0 && v < 0.02;
  return false;
}

std::string withoutLongRuns(const std::string& text) {
  std::string kept, line;
  std::istringstream in(text);
  while (std::getline(in, line))
    if (!runsLong(scenario::splitWords(line))) kept += line + "\n";
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<app::HeadlessHost> host =
      fuzzing::headlessGame(app::HeadlessHost::builtInAssets(), fuzzing::privateFolder("scenario-data"));
  static std::ostringstream out;
  out.str("");
  scenario::ScenarioRunner runner(host->engine(), 1.0f / 60.0f, out);
  runner.runText(withoutLongRuns(std::string(reinterpret_cast<const char*>(data), size)), "fuzz");
  fuzzing::clearWorld(host->engine());
  return 0;
}
