// Runs a scenario file against the headless game: one command a line, '#' starts a comment. It loads
// scenes, steps frames at a fixed frame time, presses buttons, delivers contacts, and checks the
// store, fields, objects, labels, the scene and the log. The commands are a table (command.h).
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace scenario {

struct ScenarioResult {
  int failures = 0;        // checks that did not hold, and actions that could not be done
  int expectations = 0;    // checks made and actions that had to succeed
  bool malformed = false;  // a command could not be read; the run stopped there
};

class ScenarioRunner {
 public:
  ScenarioRunner(engine::Engine& engine, float frameTime, std::ostream& out);
  // Where the host can hear its own mix: the loudest frame since the last call, which resets it.
  void setLoudnessProbe(std::function<float()> peakSinceLastCall) {
    loudness_ = std::move(peakSinceLastCall);
  }
  ScenarioResult runFile(const std::string& path);
  ScenarioResult runText(const std::string& text, const std::string& name = "scenario");

  // For commands.
  engine::Engine& engine() { return engine_; }
  std::ostream& out() { return out_; }
  float frameTime() const { return frameTime_; }
  void setFrameTime(float seconds) { frameTime_ = seconds; }
  // Runs frames; contact stand-ins are removed once a frame has run with them in place.
  void step(int frames);
  // A stand-in object for a contact, found again as "contact:TAG" until it is removed.
  void addStandIn(engine::ObjectRef standIn) { standIns_.push_back(standIn); }
  engine::SceneObject* standIn(std::string_view tag) const;
  const std::function<float()>& loudness() const { return loudness_; }
  // The simulated ad networks that the "ad" commands drive; none: those commands are malformed.
  void setScriptedAds(engine::ScriptedAds* ads) { ads_ = ads; }
  engine::ScriptedAds* scriptedAds() const { return ads_; }
  // A scene loaded with "load SCENE hold" waits for "start" before its first frame.
  void holdScene(bool held) { sceneHeld_ = held; }
  bool sceneHeld() const { return sceneHeld_; }
  // Keys that "input key" holds down, one bit each (scenario/input_commands.cpp names them).
  unsigned& heldKeys() { return heldKeys_; }
  // Values read earlier by "capture NAME ...", compared later by "expect NAME ...".
  std::map<std::string, std::string, std::less<>>& captures() { return captures_; }

 private:
  friend class Command;
  void report(int lineNo, const std::string& line, const std::string& what);

  engine::Engine& engine_;
  float frameTime_;
  std::ostream& out_;
  std::vector<engine::ObjectRef> standIns_;
  std::function<float()> loudness_;
  engine::ScriptedAds* ads_ = nullptr;
  bool sceneHeld_ = false;
  unsigned heldKeys_ = 0;
  std::map<std::string, std::string, std::less<>> captures_;
  ScenarioResult result_;
  std::string name_;  // of the scenario being run, for messages
};

// Splits a line into words at any white space (spaces, tabs, form feeds, vertical tabs).
std::vector<std::string> splitWords(const std::string& line);

}  // namespace scenario
