// The progress store: set, check and dump keys.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "scenario/command.h"
#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

using engine::ValueKind;

// Words count from "store" as 0, so the key is word 2, the kind word 3 and the value starts at
// word 4. A string takes the rest of the line ("store set name string two words" stores "two
// words"), while a number must be a single word.
void storeSet(Command& c) {
  if (c.size() < 5) return c.malformed("usage: store set KEY int|float|string VALUE");
  engine::ProgressStore& store = c.engine().store();
  const std::string& key = c.word(2);
  const std::string value = c.rest(4);
  if (c.word(3) == "int") {
    int v;
    if (c.size() != 5 || !c.intWord(4, v)) return c.malformed("'" + value + "' is not a 32-bit whole number");
    store.setInt(key, v);
  } else if (c.word(3) == "float") {
    float v;
    if (c.size() != 5 || !c.floatWord(4, v)) return c.malformed("'" + value + "' is not a finite number");
    store.setFloat(key, v);
  } else if (c.word(3) == "string") {
    store.setString(key, value);
  } else {
    c.malformed("the kind must be int, float or string");
  }
}

const char* kindName(ValueKind k) {
  return k == ValueKind::Int ? "int" : k == ValueKind::Float ? "float" : "string";
}

// "store expect KEY int|float|string VALUE": the stored kind and value both.
void storeExpectTyped(Command& c, ValueKind want) {
  engine::ProgressStore& store = c.engine().store();
  const std::string& key = c.word(2);
  const auto kind = store.kindOf(key);
  int i = 0;
  float f = 0;
  // The wanted number is parsed before the missing-key and kind checks, so one that does not parse
  // ends the command before the stored value is compared.
  if (want == ValueKind::Int && (c.size() != 5 || !c.intWord(4, i))) return;
  if (want == ValueKind::Float && (c.size() != 5 || !c.floatWord(4, f))) return;
  if (!kind) return c.expect(false, "no such key");
  if (*kind != want) return c.expect(false, std::string("a ") + kindName(*kind));
  if (want == ValueKind::Int) return c.expect(store.getInt(key) == i, std::to_string(store.getInt(key)));
  if (want == ValueKind::Float) {
    const float got = store.getFloat(key);
    // The tolerance is 1e-5 up to a magnitude of 1 and grows with the wanted value beyond that:
    // 0.5 may be off by 0.00001, 20000 by 0.2.
    return c.expect(std::fabs(got - f) <= 1e-5f * std::max(1.0f, std::fabs(f)), formatFloat(got));
  }
  const std::string got = store.getString(key);
  c.expect(got == c.rest(4), "\"" + got + "\"");
}

// When the line names no kind, the kind stored under the key decides how VALUE is read: "store
// expect KEY 5" compares numbers for an int key and the text "5" for a string key.
void storeExpect(Command& c) {
  if (c.size() < 4) return c.malformed("usage: store expect KEY VALUE");
  engine::ProgressStore& store = c.engine().store();
  const std::string& key = c.word(2);
  // Here "absent" means that the key must not exist. To check for a string that reads "absent",
  // name the kind: "store expect KEY string absent".
  if (c.size() == 4 && c.word(3) == "absent") {
    const auto kind = store.kindOf(key);
    return c.expect(!kind, kind ? std::string("a ") + kindName(*kind) + " key" : std::string());
  }
  // A kind counts only when a value follows it, so "store expect KEY int" goes on to the untyped
  // check below. A stored text such as "int value" needs the typed form, "store expect KEY string
  // int value".
  if (c.size() >= 5 && (c.word(3) == "int" || c.word(3) == "float" || c.word(3) == "string"))
    return storeExpectTyped(c, c.word(3) == "int"     ? ValueKind::Int
                               : c.word(3) == "float" ? ValueKind::Float
                                                      : ValueKind::String);
  const std::string value = c.rest(3);
  const auto kind = store.kindOf(key);
  // A missing key takes the int path: whatever getInt gives for it is compared, and the message
  // adds that there is no such key.
  if (!kind || *kind == ValueKind::Int) {
    int v;
    if (c.size() != 4 || !c.intWord(3, v)) return;
    const int got = store.getInt(key);
    return c.expect(got == v, std::to_string(got) + (kind ? "" : " (no such key)"));
  }
  if (*kind == ValueKind::Float) {
    float v;
    if (c.size() != 4 || !c.floatWord(3, v)) return;
    const float got = store.getFloat(key);
    return c.expect(std::fabs(got - v) <= 1e-5f * std::max(1.0f, std::fabs(v)), formatFloat(got));
  }
  const std::string got = store.getString(key);
  c.expect(got == value, "\"" + got + "\"");
}

void storeDump(Command& c) {
  std::ostream& out = c.runner().out();
  for (const engine::StoredValue& v : c.engine().store().entries()) {
    out << "  " << v.key << " = ";
    if (v.kind == ValueKind::Int)
      out << v.intValue << " (int)\n";
    else if (v.kind == ValueKind::Float)
      out << formatFloat(v.floatValue) << " (float)\n";
    else
      out << '"' << v.stringValue << "\" (string)\n";
  }
}

void storeUsage(Command& c) { c.malformed("usage: store set|expect|dump ..."); }

const bool registered = addCommands({
    {"store set", storeSet},
    {"store expect", storeExpect},
    {"store dump", storeDump},
    {"store", storeUsage},
});

}  // namespace

}  // namespace scenario
