// Checks: the scene, the log, behaviours and their fields, objects and their components, and sound.
#include <cmath>

#include "engine/log.h"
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
  Target t;
  if (!resolveObject(c, c.word(2), t)) return false;
  if (!t.object) {
    c.fail("no object '" + c.word(2) + "'");
    return false;
  }
  out = t.object;
  return true;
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

void text(Command& c) {
  engine::SceneObject* o;
  if (!expectedObject(c, o)) return;
  if (!o->label()) return c.fail("'" + o->path() + "' has no label");
  c.expect(o->label()->text == c.rest(3), "'" + o->label()->text + "'");
}

void plays(Command& c) {
  engine::SceneObject* o;
  int n;
  if (c.size() != 4) return c.malformed("usage: expect plays OBJECT N");
  if (!c.intWord(3, n, 0) || !expectedObject(c, o)) return;
  const engine::AudioSource* a = o->audioSource();
  const int got = a ? a->plays : 0;
  c.expect(got == n, std::to_string(got) + (a ? "" : " (no audio source)"));
}

void body(Command& c) {
  engine::SceneObject* o;
  bool want;
  if (c.size() != 5 || (c.word(3) != "kinematic" && c.word(3) != "gravity"))
    return c.malformed("usage: expect body OBJECT kinematic|gravity true|false");
  if (!c.boolWord(4, want) || !expectedObject(c, o)) return;
  const engine::RigidBody* rb = o->rigidBody();
  if (!rb) return c.fail("'" + o->path() + "' has no rigid body");
  const bool got = c.word(3) == "kinematic" ? rb->isKinematic : rb->useGravity;
  c.expect(got == want, got ? "true" : "false");
}

// The sum of every push of one mode that the body has received.
void pushes(Command& c) {
  engine::SceneObject* o;
  engine::Vec3 want;
  if (!threeFloats(c, 3, want) || !expectedObject(c, o)) return;
  const engine::RigidBody* rb = o->rigidBody();
  if (!rb) return c.fail("'" + o->path() + "' has no rigid body");
  const engine::Vec3 got = c.word(1) == "force" ? rb->totalForce : rb->totalImpulse;
  c.expect(nearVec(got, want, 1e-3f), vecText(got));
}

void position(Command& c) {
  engine::SceneObject* o;
  engine::Vec3 want;
  if (!threeFloats(c, 3, want) || !expectedObject(c, o)) return;
  c.expect(nearVec(o->position(), want, 1e-3f), vecText(o->position()));
}

void unknown(Command& c) { c.malformed("unknown expectation '" + c.word(1) + "'"); }

const bool registered = addCommands({
    {"expect scene", scene},
    {"expect log", log},
    {"expect count", count},
    {"expect field", field},
    {"expect heard", heard},
    {"expect gone", gone},
    {"expect active", active},
    {"expect text", text},
    {"expect plays", plays},
    {"expect body", body},
    {"expect force", pushes},
    {"expect impulse", pushes},
    {"expect position", position},
    {"expect", unknown},
});

}  // namespace

}  // namespace scenario
