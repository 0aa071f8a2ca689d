#include "scenario/scenario_runner.h"

#include <ostream>
#include <sstream>

#include "engine/file_read.h"
#include "scenario/command.h"

namespace scenario {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\n'; }

// '#' starts a comment at the start of a word; inside a word it numbers an instance ("Class#2").
std::string withoutComment(const std::string& line) {
  // "key escape # back" is cut to "key escape ", while "Class#2" passes whole because the
  // character before its '#' is not white space.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
  return line;
}

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && isSpace(s[a])) ++a;
  while (b > a && isSpace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

}  // namespace

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

ScenarioRunner::ScenarioRunner(engine::Engine& engine, float frameTime, std::ostream& out)
    : engine_(engine), frameTime_(frameTime), out_(out) {}

void ScenarioRunner::step(int frames) {
  // A count of 0 leaves a held scene held; a positive one releases it before the first frame runs.
  if (frames > 0) sceneHeld_ = false;
  for (int i = 0; i < frames; ++i) {
    engine_.frame(frameTime_);
    for (engine::ObjectRef r : standIns_) engine_.destroy(r);
    standIns_.clear();
  }
}

engine::SceneObject* ScenarioRunner::standIn(std::string_view tag) const {
  for (auto it = standIns_.rbegin(); it != standIns_.rend(); ++it) {
    engine::SceneObject* o = it->get();
    if (o && !o->destroying() && o->tag() == tag) return o;
  }
  return nullptr;
}

void ScenarioRunner::report(int lineNo, const std::string& line, const std::string& what) {
  out_ << "line " << lineNo << ": " << line << "\n  " << what << "\n";
}

ScenarioResult ScenarioRunner::runFile(const std::string& path) {
  std::string text, why;
  if (engine::readWholeFile(path, engine::kScenarioFileLimit, text, why) != engine::ReadFault::None) {
    out_ << "scenario: cannot read '" << path << "': it " << why << "\n";
    ScenarioResult r;
    r.malformed = true;
    return r;
  }
  return runText(text, path);
}

ScenarioResult ScenarioRunner::runText(const std::string& text, const std::string& name) {
  result_ = {};
  name_ = name;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    const std::string line = trimmed(withoutComment(raw));
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) continue;
    // Once the game has quit (its quit hooks have run, as when a window closes), only checks still run
    // (what it asked of the system, the store).
    if (engine_.quitRequested()) {
      engine_.quit();
      // Goes by the first word alone, so "store set" and "store dump" pass too. Stopping here does
      // not mark the run malformed.
      if (words[0] != "expect" && words[0] != "store") break;
    }
    Command c(*this, words, line, lineNo);
    CommandFn run = findCommand(words[0], words.size() > 1 ? words[1] : std::string());
    if (run)
      run(c);
    else
      c.malformed("unknown command '" + words[0] + "'");
    if (c.isMalformed()) {
      result_.malformed = true;
      break;
    }
  }
  return result_;
}

}  // namespace scenario
