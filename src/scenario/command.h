// What a scenario command sees: its words, the game, and the one way to report how it went. Each
// command is a function taking a Command; groups of commands live in their own files and add
// themselves to the table with one line:
//
//   const bool registered = scenario::addCommands({{"ad show", adShow}, {"ad expect", adExpect}});
//
// A command reports through expect() (a check), fail() (an action that could not be done: it counts
// as a failed check) or malformed() (the line cannot be read: the run stops with exit 2).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace scenario {

class ScenarioRunner;

class Command {
 public:
  Command(ScenarioRunner& runner, const std::vector<std::string>& words, const std::string& line, int lineNo);

  // The words of the line ("expect", "active", "Dragon", "true") and their number.
  const std::string& word(size_t i) const;
  size_t size() const { return words_.size(); }
  // The rest of the line after the first n words, as written (scene names and texts keep spaces).
  std::string rest(size_t n) const;
  int lineNumber() const { return lineNo_; }

  engine::Engine& engine();
  ScenarioRunner& runner() { return runner_; }

  // Outcomes. Every command ends in at most one of these; a command that ends in none just acted.
  void expect(bool held, const std::string& found);
  void fail(const std::string& what);
  void malformed(const std::string& why);
  bool isMalformed() const { return malformed_; }

  // Numbers as scenario lines write them, range-checked: a word that is not a whole number in
  // [min, max], or not a finite number in [min, max], is malformed (the message names it).
  bool intWord(size_t i, int& out, long long min = INT32_MIN, long long max = INT32_MAX);
  bool floatWord(size_t i, float& out, double min = -3.4e38, double max = 3.4e38);
  bool boolWord(size_t i, bool& out);

 private:
  ScenarioRunner& runner_;
  const std::vector<std::string>& words_;
  const std::string& line_;
  int lineNo_;
  bool malformed_ = false;
};

using CommandFn = void (*)(Command&);

struct CommandEntry {
  // One word ("load") or two ("store set", "expect rotation"); a two-word entry wins over one word.
  const char* name;
  CommandFn run;
};

// Adds a group of commands; a name taken twice stops the program at start-up (a programming error).
bool addCommands(std::initializer_list<CommandEntry> entries);
// The command for a line's first one or two words, or nullptr.
CommandFn findCommand(const std::string& first, const std::string& second);

// Plain text numbers, range-checked as above (used by commands that read parts of words).
bool parseInt(std::string_view s, int& out, long long min = INT32_MIN, long long max = INT32_MAX);
bool parseFloat(std::string_view s, float& out, double min = -3.4e38, double max = 3.4e38);
std::string formatFloat(double v);

// "expect NAME ..." for a value captured earlier; false (nothing done) when NAME is no capture.
bool expectCaptured(Command& c);

// Whether anything is held, as a window sees it (a finger down, a key or button held): the input
// commands keep it up to date after each change.
void refreshAnyHeld(engine::InputState& input);

}  // namespace scenario
