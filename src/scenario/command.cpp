/*
 * Holds the table of scenario commands, gives each command access to the words of its line, and
 * turns its outcome into counts and messages on the runner. Groups of commands enter the table
 * through addCommands during start-up, and findCommand looks them up afterwards. The number
 * readers at the centre of the file serve both the Command methods and code that parses parts of
 * words.
 */
#include "scenario/command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>

#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

// Built on first use, because addCommands runs from initialisers in other files, whose order is
// not fixed; a plain global map might not exist yet.
std::map<std::string, CommandFn, std::less<>>& table() {
  static std::map<std::string, CommandFn, std::less<>> commands;
  return commands;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\n'; }

}  // namespace

bool addCommands(std::initializer_list<CommandEntry> entries) {
  for (const CommandEntry& e : entries) {
    // emplace leaves an existing entry alone and reports it, which is how a duplicate is noticed.
    if (!table().emplace(e.name, e.run).second) {
      std::fprintf(stderr, "scenario: the command '%s' is defined twice\n", e.name);
      std::abort();
    }
  }
  return true;
}

// "expect" with an unknown second word falls back to the one-word "expect" entry, which is where
// captured names are handled.
CommandFn findCommand(const std::string& first, const std::string& second) {
  if (!second.empty())
    if (auto it = table().find(first + " " + second); it != table().end()) return it->second;
  auto it = table().find(first);
  return it == table().end() ? nullptr : it->second;
}

bool parseInt(std::string_view s, int& out, long long min, long long max) {
  // Empty text must be refused here: strtoll would stop at once on the terminator and it would
  // pass as 0.
  if (s.empty() || s.size() > 30) return false;
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseFloat(std::string_view s, float& out, double min, double max) {
  if (s.empty() || s.size() > 60) return false;
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // strtod also reads "nan" and "inf". NaN would slip through both range comparisons, so isfinite
  // is needed.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v) || v < min || v > max) return false;
  out = static_cast<float>(v);
  return true;
}

// Six significant digits hide float noise: 0.1f shows as "0.1", and 1234567 as "1.23457e+06".
std::string formatFloat(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Keeps references to the words and the line, so both must outlive the Command.
Command::Command(ScenarioRunner& runner, const std::vector<std::string>& words, const std::string& line,
                 int lineNo)
    : runner_(runner), words_(words), line_(line), lineNo_(lineNo) {}

const std::string& Command::word(size_t i) const {
  // Static, because a reference to it is returned.
  static const std::string none;
  return i < words_.size() ? words_[i] : none;
}

// Walks the raw line, so inner and trailing spaces survive.
std::string Command::rest(size_t n) const {
  size_t pos = 0;
  for (size_t i = 0; i < n; ++i) {
    while (pos < line_.size() && isSpace(line_[pos])) ++pos;
    if (pos == line_.size()) return {};
    while (pos < line_.size() && !isSpace(line_[pos])) ++pos;
  }
  while (pos < line_.size() && isSpace(line_[pos])) ++pos;
  return line_.substr(pos);
}

engine::Engine& Command::engine() { return runner_.engine(); }

void Command::expect(bool held, const std::string& found) {
  ++runner_.result_.expectations;
  if (held) return;
  ++runner_.result_.failures;
  runner_.report(lineNo_, line_, "found " + found);
}

void Command::fail(const std::string& what) {
  ++runner_.result_.expectations;
  ++runner_.result_.failures;
  runner_.report(lineNo_, line_, what);
}

void Command::malformed(const std::string& why) {
  // Only the first reason is printed; a caller may report again after a resolver already has.
  if (malformed_) return;
  malformed_ = true;
  runner_.out() << runner_.name_ << ": line " << lineNo_ << ": malformed command: " << line_ << "\n  " << why
                << "\n";
}

// A missing word reads as empty and so is malformed too.
bool Command::intWord(size_t i, int& out, long long min, long long max) {
  if (parseInt(word(i), out, min, max)) return true;
  malformed("'" + word(i) + "' is not a whole number from " + std::to_string(min) + " to " +
            std::to_string(max));
  return false;
}

bool Command::floatWord(size_t i, float& out, double min, double max) {
  if (parseFloat(word(i), out, min, max)) return true;
  malformed("'" + word(i) + "' is not a number from " + formatFloat(min) + " to " + formatFloat(max));
  return false;
}

bool Command::boolWord(size_t i, bool& out) {
  if (word(i) == "true" || word(i) == "false") {
    out = word(i) == "true";
    return true;
  }
  malformed("expected true or false, not '" + word(i) + "'");
  return false;
}

}  // namespace scenario
