// The menus' text formats, which belong to no scene object: "call TimerFormat.FormatTime SECONDS"
// and "call TimerFormat.getFontSize SIZE" print what they give, and with "expect RESULT" check it
// (the clock text as written, quotes optional; the font size as a whole number).
#include <ostream>
#include <string>

#include "menu/timer_format.h"
#include "scenario/command.h"
#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

// The argument and, after "expect", the result wanted; false when the line is malformed.
bool readCall(Command& c, const char* usage, int& argument, bool& checked, std::string& wanted) {
  checked = c.size() == 5;
  if ((c.size() != 3 && !checked) || (checked && c.word(3) != "expect")) {
    c.malformed(usage);
    return false;
  }
  if (!c.intWord(2, argument)) return false;
  if (checked) {
    wanted = c.word(4);
    if (wanted.size() >= 2 && wanted.front() == '"' && wanted.back() == '"')
      wanted = wanted.substr(1, wanted.size() - 2);
  }
  return true;
}

void report(Command& c, const std::string& found, bool checked, const std::string& wanted) {
  if (checked) return c.expect(found == wanted, found);
  c.runner().out() << "  " << c.word(1) << " returned " << found << "\n";
}

void formatTime(Command& c) {
  int seconds;
  bool checked;
  std::string wanted;
  if (!readCall(c, "usage: call TimerFormat.FormatTime SECONDS [expect TEXT]", seconds, checked, wanted))
    return;
  report(c, TimerFormat::FormatTime(seconds), checked, wanted);
}

void fontSize(Command& c) {
  int size;
  bool checked;
  std::string wanted;
  if (!readCall(c, "usage: call TimerFormat.getFontSize SIZE [expect N]", size, checked, wanted)) return;
  report(c, std::to_string(TimerFormat::getFontSize(c.engine(), size)), checked, wanted);
}

}  // namespace

const bool registered = addCommands({
    {"call TimerFormat.FormatTime", formatTime},
    {"call TimerFormat.getFontSize", fontSize},
});

}  // namespace scenario
