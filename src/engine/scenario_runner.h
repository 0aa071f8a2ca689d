// Runs a scenario file against the headless game: one command a line, '#' starts a comment. It loads
// scenes, steps frames at a fixed frame time, presses buttons, delivers contacts, and checks the
// store, fields, objects, labels, the scene and the log.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace engine {

struct ScenarioResult {
  int failures = 0;        // expectations that did not hold
  int expectations = 0;    // expectations checked
  bool malformed = false;  // a command could not be read; the run stopped there
};

class ScenarioRunner {
 public:
  ScenarioRunner(Engine& engine, float frameTime, std::ostream& out);
  // Where the host can hear its own mix: the loudest frame since the last call, which resets it.
  void setLoudnessProbe(std::function<float()> peakSinceLastCall) {
    loudness_ = std::move(peakSinceLastCall);
  }
  // The simulated ad networks that "ad ..." commands drive; none: those commands are malformed.
  void setScriptedAds(ScriptedAds* ads) { ads_ = ads; }
  ScenarioResult runFile(const std::string& path);
  ScenarioResult runText(const std::string& text, const std::string& name = "scenario");

 private:
  bool runLine(const std::string& line, int lineNo, ScenarioResult& result);
  void step(int frames);
  void fail(int lineNo, const std::string& line, const std::string& what, ScenarioResult& result);

  Engine& engine_;
  float frameTime_;
  std::ostream& out_;
  std::vector<ObjectRef> standIns_;
  std::string error_;  // why the current command is malformed
  std::function<float()> loudness_;
  ScriptedAds* ads_ = nullptr;
};

}  // namespace engine
