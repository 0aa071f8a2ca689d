/*
 * Runs a script against the engine line by line and checks the game's state along the way. runText
 * strips comments and blank lines, runLine carries out one command, and Resolver turns an address
 * in the line into a Target that the field helpers read. A malformed line ends the run by a false
 * return with the reason in error_, while a failed check is counted in the result and the script
 * goes on. Frames are run only through step, so commands between two frame-running lines act on
 * the same standing state.
 */
#include "engine/scenario_runner.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/log.h"
#include "engine/scenario_input.h"

namespace engine {

namespace {

// Carriage returns are cut as well, so a script with Windows line endings reads the same.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The rest of the line after the first `n` words, as written.
std::string restAfter(const std::string& line, int n) {
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return {};
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return {};
  }
  // `store set title string big  red` with n = 4 gives `big  red`: spacing inside the value
  // survives, spacing around it does not.
  const size_t start = line.find_first_not_of(" \t", pos);
  return start == std::string::npos ? std::string{} : trim(line.substr(start));
}

// The whole text must be a decimal number: `12x` leaves `end` on the x and is refused, with `out`
// untouched.
bool parseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

bool parseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (*end != '\0') return false;
  out = v;
  return true;
}

// Six significant digits without trailing zeros: 2.0 becomes `2` and 1234567 becomes
// `1.23457e+06`. Vector fields are compared as this text, so a script must write their numbers the
// same way.
std::string formatFloat(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// A script writes `none` to expect an object reference that is unset or whose object was
// destroyed.
std::string objectText(const SceneObject* o) { return o ? o->path() : "none"; }

// What an address names: a behaviour (maybe one of its fields, maybe one element), or an object.
struct Target {
  // Stays null when the address names a static field, which needs no instance.
  Behaviour* behaviour = nullptr;
  const ClassInfo* info = nullptr;
  // Null when the address stops at the class; commands that need a field test for it.
  const FieldInfo* field = nullptr;
  // Stays -1 when no `[i]` was given, which is how a whole array is told from one of its elements.
  int element = -1;
  bool isObject = false;
  SceneObject* object = nullptr;  // for object addresses; nullptr once the object is gone
};

// The kinds Resolver::object accepts as naming an object.
bool isObjectKind(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::ObjectArray || k == FieldKind::ComponentRef;
}

// Turns address text into a Target. The two public methods call each other, because the part
// before a colon may itself be a field that holds an object. Both return false with the reason in
// the error string they share with the runner. The resolver keeps references to that string and
// the engine, so it must not outlive them.
class Resolver {
 public:
  Resolver(Engine& e, std::string& error) : engine_(e), error_(error) {}

  // "Class", "Class#i", "Class.field", "Class.field[i]", each optionally after "OBJECT:".
  bool behaviour(const std::string& text, Target& t) {
    std::string rest = text;
    SceneObject* on = nullptr;
    // The last colon splits the address, so prefixes can be chained: `A.b:C.d:E` looks for E on
    // the object held by field d of the C that sits on the object held by A.b.
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
      Target o;
      if (!object(text.substr(0, colon), o)) return false;
      // object() accepts a path with nothing behind it, so the missing object has to be caught
      // here.
      if (!o.object) return fail("object '" + text.substr(0, colon) + "' is gone");
      on = o.object;
      rest = text.substr(colon + 1);
    }
    // `Door#2.parts[3]` comes apart as class Door, instance 2, field parts and element 3. Without
    // a dot, `dot` is npos and the substr below takes the whole text.
    const size_t dot = rest.find('.');
    std::string cls = rest.substr(0, dot);
    int index = 0;
    if (const size_t hash = cls.find('#'); hash != std::string::npos) {
      if (!parseInt(cls.substr(hash + 1), index) || index < 0)
        return fail("bad instance number in '" + cls + "'");
      cls = cls.substr(0, hash);
    }
    t.info = ClassRegistry::instance().find(cls);
    if (!t.info) return fail("unknown behaviour class '" + cls + "'");
    if (dot != std::string::npos) {
      std::string field = rest.substr(dot + 1);
      if (const size_t br = field.find('['); br != std::string::npos) {
        // For `parts[3]` the bracket is at 5 and the size is 8, so 8 - 5 - 2 = 1 character is
        // parsed. The closing bracket is tested first because `parts[` would make that count wrap
        // below zero.
        if (field.back() != ']' || !parseInt(field.substr(br + 1, field.size() - br - 2), t.element) ||
            t.element < 0)
          return fail("bad element index in '" + field + "'");
        field = field.substr(0, br);
      }
      t.field = t.info->field(field);
      if (!t.field) return fail(cls + " has no field '" + field + "'");
      if (t.element >= 0 && t.field->kind != FieldKind::ObjectArray &&
          t.field->kind != FieldKind::TemplateArray)
        return fail(cls + "." + field + " is not an array");
      // Leaves before the search for instances, so a static field can be read even while no
      // behaviour of the class is loaded.
      if (t.field->isStatic) return true;
    }
    std::vector<Behaviour*> found;
    if (on) {
      // With an object given, the instance number counts only behaviours of exactly this class on
      // that object, in the order the object holds them.
      for (const auto& b : on->behaviours())
        if (b->classInfo().name == cls) found.push_back(b.get());
    } else {
      found = engine_.behavioursOfClass(cls, true);
    }
    // Numbers start at 0, so `Door` and `Door#0` mean the same instance; the message leaves the
    // number out for 0.
    if (index >= static_cast<int>(found.size()))
      return fail("no " + cls + (index ? " #" + std::to_string(index) : std::string()) +
                  (on ? " on '" + on->path() + "'" : std::string(" in the loaded scenes")));
    t.behaviour = found[index];
    return true;
  }

  // An object path, or a field holding an object ("Class.field", "Class.field[i]", "OBJECT:Class.field").
  bool object(const std::string& text, Target& t) {
    t.isObject = true;
    const std::string head = text.substr(0, text.find_first_of(".#:"));
    // An object's own path may contain a dot. `Lamp.001` is read as a path unless a behaviour
    // class called Lamp is registered; a colon makes it a field address in every case.
    const bool looksLikeField = text.find(':') != std::string::npos ||
                                (text.find('.') != std::string::npos && ClassRegistry::instance().find(head));
    if (!looksLikeField) {
      t.object = engine_.findByPath(text);
      return true;  // a missing path is a gone object; callers that need it say so
    }
    Target f;
    if (!behaviour(text, f)) return false;
    // A class without a field, or a field of another kind such as a float, cannot stand for an
    // object.
    if (!f.field || !isObjectKind(f.field->kind)) return fail("'" + text + "' does not name an object");
    void* p = f.field->address(f.behaviour);
    if (f.field->kind == FieldKind::ObjectArray) {
      const auto& arr = *static_cast<std::vector<ObjectRef>*>(p);
      if (f.element < 0) return fail("'" + text + "' is an array; give an element");
      // Here an index past the end makes the line malformed, whereas fieldText reads such an
      // element as `none`.
      if (f.element >= static_cast<int>(arr.size()))
        return fail("'" + text + "' is beyond the array's " + std::to_string(arr.size()) + " elements");
      t.object = arr[f.element].get();
    } else {
      t.object = objectHandle(*f.field, p)->get();
    }
    return true;
  }

 private:
  bool fail(std::string what) {
    error_ = std::move(what);
    return false;
  }
  Engine& engine_;
  std::string& error_;
};

// Gives a field the text a script would write for it, both to compare and to report. `t.field`
// must be set. A whole array reads as its size, such as `3 objects`, and an element past the end
// as `none`.
std::string fieldText(const Target& t) {
  void* p = t.field->address(t.behaviour);
  switch (t.field->kind) {
    case FieldKind::Bool:
      return *static_cast<bool*>(p) ? "true" : "false";
    case FieldKind::Int:
      return std::to_string(*static_cast<int*>(p));
    case FieldKind::Float:
      return formatFloat(*static_cast<float*>(p));
    case FieldKind::String:
      return *static_cast<std::string*>(p);
    case FieldKind::Vec2: {
      const Vec2 v = *static_cast<Vec2*>(p);
      return formatFloat(v.x) + " " + formatFloat(v.y);
    }
    case FieldKind::Vec3: {
      const Vec3 v = *static_cast<Vec3*>(p);
      return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
    }
    case FieldKind::Template:
      return static_cast<TemplateRef*>(p)->name;
    case FieldKind::Clip:
      return static_cast<ClipRef*>(p)->name;
    case FieldKind::TemplateArray: {
      const auto& arr = *static_cast<std::vector<TemplateRef>*>(p);
      if (t.element >= 0) return t.element < static_cast<int>(arr.size()) ? arr[t.element].name : "none";
      return std::to_string(arr.size()) + " templates";
    }
    case FieldKind::ObjectArray: {
      const auto& arr = *static_cast<std::vector<ObjectRef>*>(p);
      if (t.element >= 0)
        return t.element < static_cast<int>(arr.size()) ? objectText(arr[t.element].get()) : "none";
      return std::to_string(arr.size()) + " objects";
    }
    default:
      // The remaining kinds are shown as their object when they hold a handle, otherwise as the
      // kind's name in brackets.
      if (ObjectRef* handle = objectHandle(*t.field, p)) return objectText(handle->get());
      return "(" + fieldKindName(*t.field) + ")";
  }
}

// Floats match within one part in ten thousand of the expected value, and never tighter than
// 0.0001: expecting 2000 accepts a difference of 0.2, expecting 0.5 one of 0.0001. Other kinds,
// and a float compared with something that is not a number, must match fieldText exactly.
bool fieldMatches(const Target& t, const std::string& expected) {
  void* p = t.field->address(t.behaviour);
  float f;
  if (t.field->kind == FieldKind::Float && parseFloat(expected, f))
    return std::fabs(*static_cast<float*>(p) - f) <= 1e-4f * std::max(1.0f, std::fabs(f));
  return fieldText(t) == expected;
}

}  // namespace

ScenarioRunner::ScenarioRunner(Engine& engine, float frameTime, std::ostream& out)
    : engine_(engine), frameTime_(frameTime), out_(out) {}

void ScenarioRunner::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    engine_.frame(frameTime_);
    // Contact stand-ins have done their work once a frame has run with them in place.
    for (ObjectRef r : standIns_) engine_.destroy(r);
    // Emptied inside the loop, so the next frame of the same step does not destroy the same
    // handles again.
    standIns_.clear();
  }
}

// Does not touch the count of expectations. A branch of `expect` that fails before it reaches the
// expectation lambda therefore adds one itself.
void ScenarioRunner::fail(int lineNo, const std::string& line, const std::string& what,
                          ScenarioResult& result) {
  ++result.failures;
  out_ << "line " << lineNo << ": " << line << "\n  " << what << "\n";
}

ScenarioResult ScenarioRunner::runFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    out_ << "scenario: cannot open '" << path << "'\n";
    ScenarioResult r;
    // A script that cannot be opened counts as malformed, so the result cannot be taken for a run
    // without failures.
    r.malformed = true;
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return runText(ss.str(), path);
}

ScenarioResult ScenarioRunner::runText(const std::string& text, const std::string& name) {
  ScenarioResult result;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    if (const size_t hash = line.find('#'); hash != std::string::npos) {
      // '#' starts a comment unless it numbers an instance ("Class#2").
      size_t pos = hash;
      // In `call Door#2.open # later` the first # follows an r and is passed over; the second
      // follows a space, so the line is cut there. A # at the very start stops the loop at once.
      while (pos != std::string::npos && pos > 0 && line[pos - 1] != ' ' && line[pos - 1] != '\t')
        pos = line.find('#', pos + 1);
      if (pos != std::string::npos) line = line.substr(0, pos);
    }
    line = trim(line);
    // runLine reads the first word without a check, so blank lines must not reach it.
    if (line.empty()) continue;
    error_.clear();
    if (!runLine(line, lineNo, result)) {
      out_ << name << ": line " << lineNo << ": malformed command: " << line << "\n  " << error_ << "\n";
      result.malformed = true;
      return result;
    }
    // Tested after the line has run: the command that made the game quit is completed, and the
    // checks after it are neither run nor counted.
    if (engine_.quitRequested()) break;
  }
  return result;
}

// Returns false only when the line cannot be understood. Something the game did not do as expected
// is recorded in `result` and still returns true, so the script continues.
bool ScenarioRunner::runLine(const std::string& line, int lineNo, ScenarioResult& result) {
  const auto w = words(line);
  const std::string& cmd = w[0];
  auto bad = [&](const std::string& why) {
    error_ = why;
    return false;
  };
  // Shares error_ with `bad`, so a branch can return false straight after a failed resolve and the
  // reason is already in place.
  Resolver resolve(engine_, error_);
  // Counts the check whether or not it holds and returns true, so a branch can end with it.
  auto expectation = [&](bool held, const std::string& found) {
    ++result.expectations;
    if (!held) fail(lineNo, line, "found " + found, result);
    return true;
  };

  if (cmd == "load") {
    if (w.size() < 2) return bad("usage: load SCENE");
    const std::string scene = restAfter(line, 1);
    // A scene that does not load is printed but not counted as a failure, and no frame is run for
    // it; `expect scene` can check where the game stands.
    if (!engine_.loadSceneNow(scene)) {
      out_ << "line " << lineNo << ": scene '" << scene << "' did not load (see the log)\n";
      return true;
    }
    // One frame is run so that the next command meets a scene that has been through its first
    // frame.
    step(1);
    return true;
  }
  if (cmd == "frames") {
    int n;
    if (w.size() != 2 || !parseInt(w[1], n) || n < 0) return bad("usage: frames N");
    step(n);
    return true;
  }
  if (cmd == "seconds") {
    float s;
    if (w.size() != 2 || !parseFloat(w[1], s) || s < 0) return bad("usage: seconds S");
    // Rounds up to whole frames, less a small allowance for rounding in the division: a quotient
    // of 50.00001 gives 50 frames and not 51, while 50.3 still gives 51.
    const int n = static_cast<int>(std::ceil(s / frameTime_ - 1e-4));
    step(n);
    return true;
  }
  if (cmd == "input") return runInputCommand(engine_.input(), w, error_);
  if (cmd == "kill") {
    // As if the player's phone killed the game right after the last frame committed.
    std::fflush(nullptr);
    // SIGKILL cannot be caught, so no destructor or exit handler runs. Output still in C stdio
    // buffers would be lost without the flush above, and store changes not yet committed go with
    // the process.
    std::raise(SIGKILL);
    return true;
  }
  if (cmd == "key") {
    if (w.size() != 2 || (w[1] != "escape" && w[1] != "back")) return bad("usage: key escape");
    // Either word presses both keys. The change is handed to the engine's queue and not made on
    // the spot.
    engine_.post([this] {
      engine_.input().keyDown[static_cast<int>(Key::Escape)] = true;
      engine_.input().keyDown[static_cast<int>(Key::Back)] = true;
    });
    return true;
  }
  if (cmd == "move" || cmd == "spawn") {
    float x, y, z;
    if (w.size() != 5 || !parseFloat(w[2], x) || !parseFloat(w[3], y) || !parseFloat(w[4], z))
      return bad("usage: " + cmd + (cmd == "move" ? " OBJECT X Y Z" : " TEMPLATE X Y Z"));
    if (cmd == "spawn") {
      // A wrong template name is a mistake in the script, so it ends the run, unlike the missing
      // object in `move` below, which play may have destroyed.
      if (!engine_.library().findTemplate(w[1])) return bad("no template named '" + w[1] + "'");
      engine_.clone(w[1], {x, y, z}, kIdentity);
      return true;
    }
    Target t;
    if (!resolve.object(w[1], t)) return false;
    if (!t.object) {
      fail(lineNo, line, "no object '" + w[1] + "' to move", result);
      return true;
    }
    t.object->setPosition({x, y, z});
    return true;
  }
  if (cmd == "timescale") {
    float s;
    if (w.size() != 2 || !parseFloat(w[1], s)) return bad("usage: timescale S");
    engine_.setTimeScale(s);
    return true;
  }
  if (cmd == "store") {
    if (w.size() < 2) return bad("usage: store set|expect|dump ...");
    ProgressStore& store = engine_.store();
    if (w[1] == "dump") {
      for (const StoredValue& v : store.entries()) {
        out_ << "  " << v.key << " = ";
        if (v.kind == ValueKind::Int)
          out_ << v.intValue << " (int)\n";
        else if (v.kind == ValueKind::Float)
          out_ << formatFloat(v.floatValue) << " (float)\n";
        else
          out_ << '"' << v.stringValue << "\" (string)\n";
      }
      return true;
    }
    if (w[1] == "set") {
      if (w.size() < 5) return bad("usage: store set KEY int|float|string VALUE");
      const std::string& key = w[2];
      // The value is everything after the kind, so a string may contain spaces.
      const std::string value = restAfter(line, 4);
      if (w[3] == "int") {
        int v;
        if (!parseInt(value, v)) return bad("'" + value + "' is not an int");
        store.setInt(key, v);
      } else if (w[3] == "float") {
        float v;
        if (!parseFloat(value, v)) return bad("'" + value + "' is not a number");
        store.setFloat(key, v);
      } else if (w[3] == "string") {
        store.setString(key, value);
      } else {
        return bad("the kind must be int, float or string");
      }
      return true;
    }
    if (w[1] == "expect") {
      if (w.size() < 4) return bad("usage: store expect KEY VALUE");
      const std::string& key = w[2];
      const std::string value = restAfter(line, 3);
      const auto kind = store.kindOf(key);
      // A key that does not exist is read as an int with getInt's fallback of 0, so `store expect
      // coins 0` holds before the key was ever written.
      if (!kind || *kind == ValueKind::Int) {
        int v;
        if (!parseInt(value, v)) return bad("'" + value + "' is not an int");
        const int got = store.getInt(key);
        return expectation(got == v, std::to_string(got) + (kind ? "" : " (no such key)"));
      }
      if (*kind == ValueKind::Float) {
        float v;
        if (!parseFloat(value, v)) return bad("'" + value + "' is not a number");
        const float got = store.getFloat(key);
        // Ten times tighter than the tolerance for float fields: expecting 500 allows a difference
        // of 0.005.
        return expectation(std::fabs(got - v) <= 1e-5f * std::max(1.0f, std::fabs(v)), formatFloat(got));
      }
      const std::string got = store.getString(key);
      return expectation(got == value, "\"" + got + "\"");
    }
    return bad("usage: store set|expect|dump ...");
  }
  if (cmd == "call" || cmd == "press") {
    if (w.size() < 2) return bad("usage: " + cmd + " Class.operation [ARG]");
    const std::string& address = w[1];
    // The last dot is the one before the operation, since the owner may hold dots of its own:
    // `Hud.door:Door.open` splits into `Hud.door:Door` and `open`.
    const size_t dot = address.rfind('.');
    if (dot == std::string::npos) return bad("give Class.operation");
    const std::string owner = address.substr(0, dot);
    const std::string opName = address.substr(dot + 1);
    const std::string argText = restAfter(line, 2);
    Target t;
    if (!resolve.behaviour(owner, t)) return false;
    const OperationInfo* op = t.info->operation(opName);
    if (!op) return bad(t.info->name + " has no operation '" + opName + "'");
    if (cmd == "call") {
      OperationArg arg;
      if (op->arg == ArgKind::Int) {
        int v;
        if (!parseInt(argText, v)) return bad(opName + " takes an int");
        arg = v;
      } else if (op->arg == ArgKind::Float) {
        float v;
        if (!parseFloat(argText, v)) return bad(opName + " takes a number");
        arg = v;
      } else if (op->arg == ArgKind::String) {
        arg = argText;
      } else if (!argText.empty()) {
        return bad(opName + " takes no argument");
      }
      std::optional<float> r;
      engine_.guarded(
          *t.behaviour, "call", [&] { r = op->call(*t.behaviour, arg); }, opName);
      // `r` is filled by the lambda, so an operation that gives no number prints nothing.
      if (r) out_ << "  " << address << " returned " << formatFloat(*r) << "\n";
      return true;
    }
    // press: the first active, interactable button bound to that operation and argument.
    const bool specific = owner.find('#') != std::string::npos || owner.find(':') != std::string::npos;
    Button* chosen = nullptr;
    SceneObject* chosenOwner = nullptr;
    engine_.forEachObject([&](SceneObject& o) {
      // The walk has no early exit, so after the first match the remaining objects are passed over
      // here.
      if (chosen || !o.button() || !o.activeInHierarchy() || !o.button()->interactable) return;
      for (const ButtonBinding& b : o.button()->onClick) {
        if (b.className != t.info->name || b.operation != opName) continue;
        if (specific && b.target.get() != &t.behaviour->object()) continue;
        // Arguments are compared as text: a binding with the int 7 answers to `7` but not to `07`,
        // and one without an argument needs the line to give none.
        const bool argOk = b.argKind == ButtonBinding::Arg::None  ? argText.empty()
                           : b.argKind == ButtonBinding::Arg::Int ? argText == std::to_string(b.intArg)
                                                                  : argText == b.stringArg;
        if (!argOk) continue;
        chosen = o.button();
        chosenOwner = &o;
        return;
      }
    });
    // The line is well formed but a player could not press anything, so this is a counted failure
    // and not a malformed command.
    if (!chosen) {
      fail(lineNo, line,
           "no active, interactable button is bound to " + address + (argText.empty() ? "" : " " + argText),
           result);
      return true;
    }
    engine_.click(*chosen, *chosenOwner);
    return true;
  }
  if (cmd == "set") {
    if (w.size() < 4 || w[1] != "field") return bad("usage: set field Class.field VALUE");
    Target t;
    if (!resolve.behaviour(w[2], t)) return false;
    if (!t.field) return bad("give Class.field");
    const std::string value = restAfter(line, 3);
    void* p = t.field->address(t.behaviour);
    // Each case checks the text before it writes, so a refused value leaves the field as it was.
    // Vectors, arrays and references fall to the default and are refused.
    switch (t.field->kind) {
      case FieldKind::Bool:
        if (value != "true" && value != "false") return bad("expected true or false");
        *static_cast<bool*>(p) = value == "true";
        break;
      case FieldKind::Int: {
        int v;
        if (!parseInt(value, v)) return bad("'" + value + "' is not an int");
        *static_cast<int*>(p) = v;
        break;
      }
      case FieldKind::Float: {
        float v;
        if (!parseFloat(value, v)) return bad("'" + value + "' is not a number");
        *static_cast<float*>(p) = v;
        break;
      }
      case FieldKind::String:
        *static_cast<std::string*>(p) = value;
        break;
      default:
        return bad(std::string("a field of kind ") + fieldKindName(*t.field) + " cannot be set here");
    }
    return true;
  }
  if (cmd == "contact") {
    if (w.size() != 4 || (w[1] != "trigger" && w[1] != "collision"))
      return bad("usage: contact trigger|collision Class[#i] TAG");
    SceneObject* target = nullptr;
    Target t;
    const std::string head = w[2].substr(0, w[2].find_first_of(".#:"));
    // `Door#1` and `crate:Door` name a behaviour, and its object is touched. `Door.lid` goes to
    // the object lookup and means the object held in that field, as does a plain path for itself.
    if (w[2].find(':') != std::string::npos ||
        (ClassRegistry::instance().find(head) && w[2].find('.') == std::string::npos)) {
      if (!resolve.behaviour(w[2], t)) return false;
      target = &t.behaviour->object();
    } else {
      if (!resolve.object(w[2], t)) return false;
      target = t.object;
    }
    if (!target) {
      fail(lineNo, line, "no object '" + w[2] + "' to touch", result);
      return true;
    }
    const bool trigger = w[1] == "trigger";
    // The stand-in is a real object where the target is; the contact reaches the target's behaviours
    // now, as the start of a touch would, and the stand-in is removed after the next frame.
    SceneObject& standIn = engine_.createObject("contact:" + w[3]);
    standIn.setTag(w[3]);
    standIn.setPosition(target->position());
    standIns_.push_back(standIn.ref());
    // Goes by index and reads the size afresh each round, because a contact handler may add
    // behaviours to the target, which would invalidate an iterator.
    for (size_t i = 0; i < target->behaviours().size(); ++i) {
      Behaviour& b = *target->behaviours()[i];
      // Asked just before each call, so a behaviour that an earlier handler switched off is
      // skipped.
      if (!b.isActiveAndEnabled()) continue;
      if (trigger)
        engine_.guarded(b, "trigger contact", [&] { b.onTriggerContact(standIn); });
      else
        engine_.guarded(b, "collision contact", [&] { b.onCollisionContact(standIn); });
    }
    return true;
  }
  if (cmd == "expect") {
    if (w.size() < 2) return bad("usage: expect WHAT ...");
    const std::string& what = w[1];
    if (what == "scene") {
      const std::string name = restAfter(line, 2);
      return expectation(engine_.currentScene() == name, "'" + engine_.currentScene() + "'");
    }
    if (what == "log") {
      const std::string text = restAfter(line, 2);
      if (text.empty()) return bad("usage: expect log TEXT");
      return expectation(Log::contains(text), "no log line containing it");
    }
    if (what == "count") {
      int n;
      if (w.size() != 4 || !parseInt(w[3], n)) return bad("usage: expect count Class N");
      // Without this a misspelt class would satisfy `expect count ... 0`.
      if (!ClassRegistry::instance().find(w[2])) return bad("unknown behaviour class '" + w[2] + "'");
      const int got = static_cast<int>(engine_.behavioursOfClass(w[2], true).size());
      return expectation(got == n, std::to_string(got));
    }
    if (what == "field") {
      if (w.size() < 4) return bad("usage: expect field Class.field VALUE");
      Target t;
      if (!resolve.behaviour(w[2], t)) return false;
      if (!t.field) return bad("give Class.field");
      const std::string value = restAfter(line, 3);
      return expectation(fieldMatches(t, value), fieldText(t));
    }
    if (what == "heard") {
      if (w.size() != 3 || (w[2] != "true" && w[2] != "false")) return bad("usage: expect heard true|false");
      // loudness_ may be empty; then even `expect heard false` is refused, since silence could not
      // be told from having no mix.
      if (!loudness_) return bad("this run has no sound mix to listen to");
      const float peak = loudness_();
      // A peak of 0.001 or less counts as silence.
      return expectation((peak > 1e-3f) == (w[2] == "true"), "loudness " + formatFloat(peak));
    }
    if (what == "active" || what == "text" || what == "position" || what == "gone" || what == "body" ||
        what == "force" || what == "impulse" || what == "plays") {
      if (w.size() < 3) return bad("usage: expect " + what + " OBJECT ...");
      Target t;
      if (!resolve.object(w[2], t)) return false;
      // Comes before the test for a missing object because this is the one check that wants it
      // missing. A path that never existed passes as well.
      if (what == "gone")
        return expectation(t.object == nullptr, "'" + objectText(t.object) + "' still exists");
      if (!t.object) {
        fail(lineNo, line, "no object '" + w[2] + "'", result);
        // The check is counted by hand here, as this branch never reaches the expectation lambda.
        ++result.expectations;
        return true;
      }
      if (what == "active") {
        if (w.size() != 4 || (w[3] != "true" && w[3] != "false"))
          return bad("usage: expect active OBJECT true|false");
        const bool want = w[3] == "true";
        return expectation(t.object->activeInHierarchy() == want,
                           t.object->activeInHierarchy() ? "true" : "false");
      }
      if (what == "text") {
        const std::string text = restAfter(line, 3);
        if (!t.object->label()) {
          fail(lineNo, line, "'" + t.object->path() + "' has no label", result);
          ++result.expectations;
          return true;
        }
        return expectation(t.object->label()->text == text, "'" + t.object->label()->text + "'");
      }
      if (what == "plays") {
        int n;
        if (w.size() != 4 || !parseInt(w[3], n)) return bad("usage: expect plays OBJECT N");
        const AudioSource* a = t.object->audioSource();
        // An object without an audio source has played nothing, so `expect plays OBJECT 0` holds
        // for it.
        const int got = a ? a->plays : 0;
        return expectation(got == n, std::to_string(got) + (a ? "" : " (no audio source)"));
      }
      // May be null: `body` reports that itself, `force` and `impulse` fail on it further down,
      // and `position` does not need a body.
      const RigidBody* rb = t.object->rigidBody();
      if (what == "body") {
        if (w.size() != 5 || (w[3] != "kinematic" && w[3] != "gravity") ||
            (w[4] != "true" && w[4] != "false"))
          return bad("usage: expect body OBJECT kinematic|gravity true|false");
        if (!rb) {
          fail(lineNo, line, "'" + t.object->path() + "' has no rigid body", result);
          ++result.expectations;
          return true;
        }
        const bool got = w[3] == "kinematic" ? rb->isKinematic : rb->useGravity;
        return expectation(got == (w[4] == "true"), got ? "true" : "false");
      }
      float x, y, z;
      if (w.size() != 6 || !parseFloat(w[3], x) || !parseFloat(w[4], y) || !parseFloat(w[5], z))
        return bad("usage: expect " + what + " OBJECT X Y Z");
      if (what == "force" || what == "impulse") {
        // The sum of every push of that mode the body has received.
        const Vec3 p = rb ? (what == "force" ? rb->totalForce : rb->totalImpulse) : Vec3{0, 0, 0};
        // Each axis may be off by 0.001 on its own, so 0.9995 passes for 1.
        const bool near =
            std::fabs(p.x - x) <= 1e-3f && std::fabs(p.y - y) <= 1e-3f && std::fabs(p.z - z) <= 1e-3f;
        // Without a body the sum above is zero and would match an expected `0 0 0`; requiring `rb`
        // makes that check fail instead.
        return expectation(near && rb, rb ? formatFloat(p.x) + " " + formatFloat(p.y) + " " + formatFloat(p.z)
                                          : "no rigid body");
      }
      const Vec3 p = t.object->position();
      const bool near =
          std::fabs(p.x - x) <= 1e-3f && std::fabs(p.y - y) <= 1e-3f && std::fabs(p.z - z) <= 1e-3f;
      return expectation(near, formatFloat(p.x) + " " + formatFloat(p.y) + " " + formatFloat(p.z));
    }
    return bad("unknown expectation '" + what + "'");
  }
  // An unknown command ends the run, so a misspelt line is not passed over in silence.
  return bad("unknown command '" + cmd + "'");
}

}  // namespace engine
