// Checks against what the game did earlier in the run rather than numbers written into the scenario:
//   capture NAME count CLASS | field ADDRESS | store KEY | height OBJECT    remember a value as NAME
//   expect NAME unchanged | changed | above | below | +D | -D   read it again the same way and compare
//   expect log-order TEXT_A | TEXT_B                          a line with A, and a later one with B
//   expect store flushes N                                    saves the game forced so far
#include <cmath>
#include <ostream>

#include "engine/log.h"
#include "scenario/addresses.h"
#include "scenario/command.h"
#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

// Reads "count CLASS", "field ADDRESS" or "store KEY" from words `first` and `first + 1` as text.
bool readSource(Command& c, const std::string& what, const std::string& address, std::string& out) {
  engine::Engine& e = c.engine();
  if (what == "count") {
    if (!engine::ClassRegistry::instance().find(address)) {
      c.malformed("unknown behaviour class '" + address + "'");
      return false;
    }
    out = std::to_string(e.behavioursOfClass(address, true).size());
    return true;
  }
  if (what == "field") {
    Target t;
    if (!resolveBehaviour(c, address, t)) return false;
    if (!t.field) {
      c.malformed("give Class.field");
      return false;
    }
    out = valueText(fieldValue(t));
    return true;
  }
  if (what == "store") {
    const auto kind = e.store().kindOf(address);
    if (!kind || *kind == engine::ValueKind::Int)
      out = std::to_string(e.store().getInt(address));
    else if (*kind == engine::ValueKind::Float)
      out = formatFloat(e.store().getFloat(address));
    else
      out = e.store().getString(address);
    return true;
  }
  if (what == "height") {
    Target t;
    if (!resolveObject(c, address, t)) return false;
    if (!t.object) {
      c.fail("no object '" + address + "'");
      return false;
    }
    out = formatFloat(t.object->position().y);
    return true;
  }
  c.malformed("capture reads count CLASS, field ADDRESS, store KEY or height OBJECT, not '" + what + "'");
  return false;
}

// What a capture holds: how to read it again, and what it read.
std::string sourceKey(const std::string& name) {
  return name +
         "\x1f"
         "source";
}

void capture(Command& c) {
  if (c.size() != 4)
    return c.malformed("usage: capture NAME count CLASS|field ADDRESS|store KEY|height OBJECT");
  const std::string& name = c.word(1);
  if (name.find_first_of(".:#/") != std::string::npos ||
      findCommand("expect", name) != findCommand("expect", ""))
    return c.malformed("'" + name + "' cannot name a capture (it reads as an address or an expectation)");
  std::string value;
  if (!readSource(c, c.word(2), c.word(3), value)) return;
  auto& captures = c.runner().captures();
  captures[name] = value;
  captures[sourceKey(name)] = c.word(2) + " " + c.word(3);
  c.runner().out() << "  captured " << name << " = " << value << "\n";
}

}  // namespace

// "expect NAME unchanged|changed|above|below|+D|-D" for a name captured earlier; false when NAME is
// no capture.
bool expectCaptured(Command& c) {
  auto& captures = c.runner().captures();
  const auto it = captures.find(c.word(1));
  if (it == captures.end()) return false;
  const std::string source = captures[sourceKey(c.word(1))];
  const size_t space = source.find(' ');
  std::string now;
  if (c.size() != 3) {
    c.malformed("usage: expect " + c.word(1) + " unchanged|changed|above|below|+D|-D");
    return true;
  }
  if (!readSource(c, source.substr(0, space), source.substr(space + 1), now)) return true;
  const std::string& how = c.word(2);
  const std::string found = now + " (captured " + it->second + ")";
  if (how == "unchanged") return c.expect(now == it->second, found), true;
  if (how == "changed") return c.expect(now != it->second, found), true;
  float before, after, delta = 0;
  const bool ordered = how == "above" || how == "below";
  if (!ordered && ((how[0] != '+' && how[0] != '-') || !parseFloat(how.substr(1), delta, 0, 3.4e38))) {
    c.malformed("compare a capture with unchanged, changed, above, below, +D or -D, not '" + how + "'");
    return true;
  }
  if (!parseFloat(it->second, before) || !parseFloat(now, after)) {
    c.fail("'" + c.word(1) + "' is not a number: " + found);
    return true;
  }
  if (ordered) return c.expect(how == "above" ? after > before : after < before, found), true;
  const double want = double(before) + (how[0] == '+' ? delta : -delta);
  c.expect(std::fabs(after - want) <= 1e-4 * std::max(1.0, std::fabs(want)), found);
  return true;
}

namespace {

// "expect log-order TEXT_A | TEXT_B": some line contains A, and a later line contains B.
void logOrder(Command& c) {
  const std::string text = c.rest(2);
  const size_t bar = text.find(" | ");
  if (bar == std::string::npos || bar == 0 || bar + 3 >= text.size())
    return c.malformed("usage: expect log-order TEXT_A | TEXT_B");
  const std::string first = text.substr(0, bar), second = text.substr(bar + 3);
  const auto& lines = engine::Log::lines();
  size_t i = 0;
  while (i < lines.size() && lines[i].find(first) == std::string::npos) ++i;
  if (i == lines.size()) return c.expect(false, "no line containing '" + first + "'");
  for (size_t j = i + 1; j < lines.size(); ++j)
    if (lines[j].find(second) != std::string::npos) return c.expect(true, "");
  c.expect(false, "no line containing '" + second + "' after line " + std::to_string(i + 1) + " of the log");
}

// "expect store flushes N": saves forced by the game (a flush) since the host started.
void storeFlushes(Command& c) {
  int n;
  if (c.size() != 4 || c.word(2) != "flushes") return c.malformed("usage: expect store flushes N");
  if (!c.intWord(3, n, 0)) return;
  const int got = c.engine().storeFlushes();
  c.expect(got == n, std::to_string(got));
}

const bool registered = addCommands({
    {"capture", capture},
    {"expect log-order", logOrder},
    {"expect store", storeFlushes},
});

}  // namespace

}  // namespace scenario
