// Checks: the scene, the log, behaviours and their fields, objects and their components, and sound.
#include <algorithm>
#include <cmath>

#include "engine/component_kinds.h"
#include "engine/log.h"
#include "engine/math.h"
#include "scenario/addresses.h"
#include "scenario/command.h"
#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

std::string vecText(engine::Vec3 v) {
  return formatFloat(v.x) + " " + formatFloat(v.y) + " " + formatFloat(v.z);
}

bool nearVec(engine::Vec3 a, engine::Vec3 b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance;
}

// The object of "expect WHAT OBJECT ...": false when the line is malformed or the object is gone
// (which counts as a failed check).
bool expectedObject(Command& c, engine::SceneObject*& out) {
  if (c.size() < 3) {
    c.malformed("usage: expect " + c.word(1) + " OBJECT ...");
    return false;
  }
  return liveObject(c, 2, out);
}

bool threeFloats(Command& c, size_t first, engine::Vec3& out) {
  if (c.size() != first + 3) {
    c.malformed("usage: expect " + c.word(1) + " OBJECT X Y Z");
    return false;
  }
  return c.floatWord(first, out.x) && c.floatWord(first + 1, out.y) && c.floatWord(first + 2, out.z);
}

void scene(Command& c) {
  const std::string& now = c.engine().currentScene();
  c.expect(now == c.rest(2), "'" + now + "'");
}

void log(Command& c) {
  const std::string text = c.rest(2);
  if (text.empty()) return c.malformed("usage: expect log TEXT");
  c.expect(engine::Log::contains(text), "no log line containing it");
}

void count(Command& c) {
  int n;
  if (c.size() != 4) return c.malformed("usage: expect count Class N");
  if (!c.intWord(3, n, 0)) return;
  if (!engine::ClassRegistry::instance().find(c.word(2)))
    return c.malformed("unknown behaviour class '" + c.word(2) + "'");
  const int got = static_cast<int>(c.engine().behavioursOfClass(c.word(2), true).size());
  c.expect(got == n, std::to_string(got));
}

void field(Command& c) {
  if (c.size() < 4) return c.malformed("usage: expect field Class.field VALUE");
  Target t;
  if (!resolveBehaviour(c, c.word(2), t)) return;
  if (!t.field) return c.malformed("give Class.field");
  const Value v = fieldValue(t);
  c.expect(valueMatches(v, c.rest(3)), valueText(v));
}

void heard(Command& c) {
  bool want;
  if (c.size() != 3) return c.malformed("usage: expect heard true|false");
  if (!c.boolWord(2, want)) return;
  if (!c.runner().loudness()) return c.malformed("this run has no sound mix to listen to");
  const float peak = c.runner().loudness()();
  c.expect((peak > 1e-3f) == want, "loudness " + formatFloat(peak));
}

void gone(Command& c) {
  if (c.size() != 3) return c.malformed("usage: expect gone OBJECT");
  Target t;
  if (!resolveObject(c, c.word(2), t)) return;
  c.expect(t.object == nullptr, "'" + objectText(t.object) + "' still exists");
}

void active(Command& c) {
  engine::SceneObject* o;
  bool want;
  if (c.size() != 4) return c.malformed("usage: expect active OBJECT true|false");
  if (!c.boolWord(3, want) || !expectedObject(c, o)) return;
  c.expect(o->activeInHierarchy() == want, o->activeInHierarchy() ? "true" : "false");
}

// "expect active-self OBJECT true|false": the object's own flag, whatever its parents say.
void activeSelf(Command& c) {
  engine::SceneObject* o;
  bool want;
  if (c.size() != 4) return c.malformed("usage: expect active-self OBJECT true|false");
  if (!c.boolWord(3, want) || !expectedObject(c, o)) return;
  c.expect(o->activeSelf() == want, o->activeSelf() ? "true" : "false");
}

void text(Command& c) {
  engine::SceneObject* o;
  if (!expectedObject(c, o)) return;
  if (!o->component<engine::Label>()) return c.fail("'" + o->path() + "' has no label");
  // A text in double quotes is compared without them, so a trailing space can be expected.
  const std::string want = c.rest(3);
  const bool quoted = want.size() >= 2 && want.front() == '"' && want.back() == '"';
  const std::string& shown = o->component<engine::Label>()->text;
  c.expect(shown == want || (quoted && shown == want.substr(1, want.size() - 2)), "'" + shown + "'");
}

// "expect plays SOURCE N": sounds started on the object's audio source; "expect plays SOURCE CLIP N":
// those of one clip.
void plays(Command& c) {
  engine::SceneObject* o;
  int n;
  if (c.size() != 4 && c.size() != 5) return c.malformed("usage: expect plays SOURCE [CLIP] N");
  if (!c.intWord(c.size() - 1, n, 0) || !expectedObject(c, o)) return;
  const engine::AudioSource* a = o->component<engine::AudioSource>();
  const int got = !a ? 0 : c.size() == 5 ? a->playsOf(c.word(3)) : a->plays;
  c.expect(got == n, std::to_string(got) + (a ? "" : " (no audio source)"));
}

void body(Command& c) {
  engine::SceneObject* o;
  bool want;
  if (c.size() != 5 || (c.word(3) != "kinematic" && c.word(3) != "gravity"))
    return c.malformed("usage: expect body OBJECT kinematic|gravity true|false");
  if (!c.boolWord(4, want) || !expectedObject(c, o)) return;
  const engine::RigidBody* rb = o->component<engine::RigidBody>();
  if (!rb) return c.fail("'" + o->path() + "' has no rigid body");
  const bool got = c.word(3) == "kinematic" ? rb->isKinematic : rb->useGravity;
  c.expect(got == want, got ? "true" : "false");
}

// The sum of every push of one mode that the body has received.
void pushes(Command& c) {
  engine::SceneObject* o;
  engine::Vec3 want;
  if (!threeFloats(c, 3, want) || !expectedObject(c, o)) return;
  const engine::RigidBody* rb = o->component<engine::RigidBody>();
  if (!rb) return c.fail("'" + o->path() + "' has no rigid body");
  const engine::Vec3 got = c.word(1) == "force" ? rb->totalForce : rb->totalImpulse;
  c.expect(nearVec(got, want, 1e-3f), vecText(got));
}

// "expect position OBJECT X Y Z [within TOL]": each coordinate within 0.001, or within TOL.
void position(Command& c) {
  engine::SceneObject* o;
  engine::Vec3 want;
  float tolerance = 1e-3f;
  if (c.size() == 8) {
    if (c.word(6) != "within") return c.malformed("usage: expect position OBJECT X Y Z [within TOL]");
    if (!c.floatWord(7, tolerance, 0, 1e9)) return;
  }
  if (c.size() != 8 && c.size() != 6) return c.malformed("usage: expect position OBJECT X Y Z [within TOL]");
  if (!c.floatWord(3, want.x) || !c.floatWord(4, want.y) || !c.floatWord(5, want.z) || !expectedObject(c, o))
    return;
  c.expect(nearVec(o->position(), want, tolerance), vecText(o->position()));
}

// Euler degrees of the world rotation, each within 0.1 (or the same rotation written otherwise).
void rotation(Command& c) {
  engine::SceneObject* o;
  engine::Vec3 want;
  if (!threeFloats(c, 3, want) || !expectedObject(c, o)) return;
  const engine::Quat got = o->rotation();
  const engine::Vec3 euler = engine::toEulerDegrees(got);
  bool near = true;
  for (int i = 0; i < 3; ++i) {
    const float d = std::fmod(std::fabs(euler[i] - want[i]), 360.0f);
    near = near && std::min(d, 360.0f - d) <= 0.1f;
  }
  const float cosHalf = std::fabs(glm::dot(got, engine::eulerDegrees(want)));
  const bool same = 2.0f * std::acos(std::min(1.0f, cosHalf)) <= glm::radians(0.1f);
  c.expect(near || same, vecText(euler));
}

void enabled(Command& c) {
  bool want;
  if (c.size() != 4) return c.malformed("usage: expect enabled BEHAVIOUR true|false");
  if (!c.boolWord(3, want)) return;
  Target t;
  if (!resolveBehaviour(c, c.word(2), t)) return;
  if (!t.behaviour || t.field) return c.malformed("'" + c.word(2) + "' does not name a behaviour");
  c.expect(t.behaviour->enabled() == want, t.behaviour->enabled() ? "true" : "false");
}

// A number of the host: the time scale or the master volume.
void hostNumber(Command& c) {
  float want;
  if (c.size() != 3) return c.malformed("usage: expect " + c.word(1) + " V");
  if (!c.floatWord(2, want)) return;
  const float got = c.word(1) == "timescale" ? c.engine().time().timeScale : c.engine().masterVolume();
  c.expect(std::fabs(got - want) <= 1e-4f, formatFloat(got));
}

void masterPause(Command& c) {
  bool want;
  if (c.size() != 3) return c.malformed("usage: expect master-pause true|false");
  if (!c.boolWord(2, want)) return;
  c.expect(c.engine().masterPaused() == want, c.engine().masterPaused() ? "true" : "false");
}

// "expect component OBJECT Kind.field VALUE": any field of the component table, "field[i]" for one
// point of a line, "field[name]" for one of an animator's numbers.
void component(Command& c) {
  engine::SceneObject* o;
  if (c.size() < 5) return c.malformed("usage: expect component OBJECT COMPONENT.FIELD VALUE");
  const std::string& address = c.word(3);
  const size_t dot = address.find('.');
  const engine::ComponentKind* kind = engine::findComponentKind(address.substr(0, dot));
  if (!kind) return c.malformed("no component kind '" + address.substr(0, dot) + "'");
  if (dot == std::string::npos) return c.malformed("give COMPONENT.FIELD");
  std::string name = address.substr(dot + 1), index;
  const size_t br = name.find('[');
  if (br != std::string::npos) {
    if (name.back() != ']' || br + 2 >= name.size()) return c.malformed("bad element in '" + address + "'");
    index = name.substr(br + 1, name.size() - br - 2);
    name = name.substr(0, br);
  }
  const engine::ComponentField* f = kind->field(name);
  if (!f) return c.malformed(kind->name + " has no field '" + name + "'");
  Value v;
  v.fieldType = f;
  if (!index.empty()) {
    if (f->kind == engine::FieldKind::FloatMap) {
      v.key = index;
      v.keyed = true;
    } else if (f->kind != engine::FieldKind::LinePoints || !parseInt(index, v.element, 0, 1)) {
      return c.malformed("'" + address + "' has no element '" + index + "'");
    }
  }
  if (!expectedObject(c, o)) return;
  void* comp = kind->find(*o);
  if (!comp) return c.fail("'" + o->path() + "' has no " + kind->name);
  v.address = f->address(comp);
  c.expect(valueMatches(v, c.rest(4)), valueText(v));
}

void noLog(Command& c) {
  const std::string text = c.rest(3);
  if (c.word(2) != "log" || text.empty()) return c.malformed("usage: expect no log TEXT");
  c.expect(!engine::Log::contains(text), "a log line containing it");
}

// "expect log-count N": how many lines the log holds since the start or the last "log clear".
void logCount(Command& c) {
  int n;
  if (c.size() != 3) return c.malformed("usage: expect log-count N");
  if (!c.intWord(2, n, 0)) return;
  const std::size_t got = engine::Log::lines().size();
  c.expect(got == static_cast<std::size_t>(n), std::to_string(got));
}

// "log clear": forgets the lines so far, so that a check can look at one step's lines alone.
void logClear(Command& c) {
  if (c.size() != 2 || c.word(1) != "clear") return c.malformed("usage: log clear");
  engine::Log::clear();
}

// Live objects of that name, active or not (clones keep their template root's name).
void countNamed(Command& c) {
  int n;
  if (c.size() < 4) return c.malformed("usage: expect count-named NAME N");
  if (!c.intWord(c.size() - 1, n, 0)) return;
  std::string name = c.rest(2);
  name = name.substr(0, name.rfind(c.word(c.size() - 1)));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  int got = 0;
  c.engine().forEachObject([&](engine::SceneObject& o) { got += o.name() == name ? 1 : 0; });
  c.expect(got == n, std::to_string(got));
}

// A name captured earlier ("capture NAME ...") is checked against what it read then.
void unknown(Command& c) {
  if (c.size() >= 2 && expectCaptured(c)) return;
  c.malformed("unknown expectation '" + c.word(1) + "'");
}

const bool registered = addCommands({
    {"expect scene", scene},
    {"expect log", log},
    {"expect count", count},
    {"expect field", field},
    {"expect heard", heard},
    {"expect gone", gone},
    {"expect active", active},
    {"expect active-self", activeSelf},
    {"expect text", text},
    {"expect plays", plays},
    {"expect body", body},
    {"expect force", pushes},
    {"expect impulse", pushes},
    {"expect position", position},
    {"expect rotation", rotation},
    {"expect enabled", enabled},
    {"expect timescale", hostNumber},
    {"expect volume", hostNumber},
    {"expect master-pause", masterPause},
    {"expect component", component},
    {"expect no", noLog},
    {"expect count-named", countNamed},
    {"expect log-count", logCount},
    {"log", logClear},
    {"expect", unknown},
});

}  // namespace

}  // namespace scenario
