// Commands that act on scene objects and behaviours: place, clone, set, call, press and touch.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "scenario/addresses.h"
#include "scenario/command.h"
#include "scenario/scenario_runner.h"

namespace scenario {

namespace {

bool threeFloats(Command& c, size_t first, engine::Vec3& out) {
  return c.floatWord(first, out.x) && c.floatWord(first + 1, out.y) && c.floatWord(first + 2, out.z);
}

void move(Command& c) {
  engine::Vec3 p;
  if (c.size() != 5) return c.malformed("usage: move OBJECT X Y Z");
  if (!threeFloats(c, 2, p)) return;
  Target t;
  if (!resolveObject(c, c.word(1), t)) return;
  if (!t.object) return c.fail("no object '" + c.word(1) + "' to move");
  t.object->setPosition(p);
}

// "spawn TEMPLATE X Y Z [RX RY RZ]": a clone at a position and, optionally, Euler degrees.
void spawn(Command& c) {
  engine::Vec3 p, r{0, 0, 0};
  if (c.size() != 5 && c.size() != 8) return c.malformed("usage: spawn TEMPLATE X Y Z [RX RY RZ]");
  if (!threeFloats(c, 2, p) || (c.size() == 8 && !threeFloats(c, 5, r))) return;
  if (!c.engine().hasTemplate(c.word(1))) return c.malformed("no template named '" + c.word(1) + "'");
  c.engine().clone(c.word(1), p, engine::eulerDegrees(r));
}

void setActive(Command& c) {
  bool on;
  if (c.size() != 4) return c.malformed("usage: set active OBJECT true|false");
  if (!c.boolWord(3, on)) return;
  Target t;
  if (!resolveObject(c, c.word(2), t)) return;
  if (!t.object) return c.fail("no object '" + c.word(2) + "' to switch");
  t.object->setActive(on);
}

// A field that names an object (a path, another field holding one, or "none"), a template or a clip,
// as a scene file fills it; false when the field is not of such a kind.
bool setReference(Command& c, const Target& t, const std::string& text) {
  void* p = t.field->address(t.behaviour);
  engine::ObjectRef* handle = nullptr;
  if (t.field->kind == engine::FieldKind::ObjectArray) {
    auto& arr = *static_cast<std::vector<engine::ObjectRef>*>(p);
    if (t.element < 0 || t.element >= static_cast<int>(arr.size())) {
      c.malformed("give an element of the array's " + std::to_string(arr.size()));
      return true;
    }
    handle = &arr[t.element];
  } else {
    handle = engine::objectHandle(*t.field, p);
  }
  if (handle) {
    Target o;
    if (text == "none") {
      *handle = {};
    } else if (resolveObject(c, text, o)) {
      if (!o.object)
        c.fail("no object '" + text + "'");
      else
        *handle = o.object->ref();
    }
    return true;
  }
  if (t.field->kind == engine::FieldKind::Template || t.field->kind == engine::FieldKind::TemplateArray) {
    engine::TemplateRef* ref = static_cast<engine::TemplateRef*>(p);
    if (t.field->kind == engine::FieldKind::TemplateArray) {
      auto& arr = *static_cast<std::vector<engine::TemplateRef>*>(p);
      if (t.element < 0 || t.element >= static_cast<int>(arr.size())) {
        c.malformed("give an element of the array's " + std::to_string(arr.size()));
        return true;
      }
      ref = &arr[t.element];
    }
    if (text == "none")
      *ref = {};
    else if (!c.engine().hasTemplate(text))
      c.malformed("no template named '" + text + "'");
    else
      *ref = {text};
    return true;
  }
  if (t.field->kind == engine::FieldKind::TextureArray) {
    auto& arr = *static_cast<std::vector<engine::TextureRef>*>(p);
    int w, h;
    if (t.element < 0 || t.element >= static_cast<int>(arr.size()))
      c.malformed("give an element of the array's " + std::to_string(arr.size()));
    else if (text != "none" && !c.engine().pictureSize(text, w, h))
      c.malformed("no picture named '" + text + "'");
    else
      arr[t.element] = {text == "none" ? std::string() : text};
    return true;
  }
  if (t.field->kind == engine::FieldKind::Clip) {
    *static_cast<engine::ClipRef*>(p) = {text == "none" ? std::string() : text};
    return true;
  }
  return false;
}

// "set enabled BEHAVIOUR true|false": a behaviour switched on or off on its own, as the game does
// with a wreck part's push; one enabled for the first time starts in the next frame.
void setEnabled(Command& c) {
  bool on;
  if (c.size() != 4) return c.malformed("usage: set enabled BEHAVIOUR true|false");
  if (!c.boolWord(3, on)) return;
  Target t;
  if (!resolveBehaviour(c, c.word(2), t)) return;
  if (!t.behaviour || t.field) return c.malformed("'" + c.word(2) + "' does not name a behaviour");
  t.behaviour->setEnabled(on);
}

void setField(Command& c) {
  if (c.size() < 4) return c.malformed("usage: set field Class.field VALUE");
  Target t;
  if (!resolveBehaviour(c, c.word(2), t)) return;
  if (!t.field) return c.malformed("give Class.field");
  if (t.behaviour && setReference(c, t, c.rest(3))) return;
  std::string why;
  if (!setValue(fieldValue(t), c.rest(3), why)) c.malformed(why);
}

// "add OBJECT CLASS": puts a new behaviour of that class on the object, with its fields at their
// defaults, as a scene would; a name that no object has makes a new object of that name at the root.
// It is created at once (when its object is active) and starts in the next frame.
void addBehaviour(Command& c) {
  if (c.size() != 3) return c.malformed("usage: add OBJECT CLASS");
  const engine::ClassInfo* info = engine::ClassRegistry::instance().find(c.word(2));
  if (!info) return c.malformed("unknown behaviour class '" + c.word(2) + "'");
  Target t;
  if (!resolveObject(c, c.word(1), t)) return;
  engine::SceneObject* on = t.object;
  if (!on) {
    if (c.word(1).find_first_of("/.:#") != std::string::npos) return c.fail("no object '" + c.word(1) + "'");
    on = &c.engine().createObject(c.word(1));
  }
  on->addBehaviour(info->create());
}

// The operation named by "Class.operation" (the class part may be any behaviour address).
bool resolveOperation(Command& c, Target& t, const engine::OperationInfo*& op, std::string& name) {
  const std::string& address = c.word(1);
  const size_t dot = address.rfind('.');
  if (dot == std::string::npos) {
    c.malformed("give Class.operation");
    return false;
  }
  name = address.substr(dot + 1);
  if (!resolveBehaviour(c, address.substr(0, dot), t)) return false;
  op = t.info->operation(name);
  if (!op) {
    c.malformed(t.info->name + " has no operation '" + name + "'");
    return false;
  }
  return true;
}

// "call Class.operation [ARG] [expect RESULT]": the result of an operation that returns one can be
// checked on the same line.
void call(Command& c) {
  if (c.size() < 2) return c.malformed("usage: call Class.operation [ARG] [expect RESULT]");
  Target t;
  const engine::OperationInfo* op = nullptr;
  std::string name;
  if (!resolveOperation(c, t, op, name)) return;
  std::string argText = c.rest(2);
  float want = 0;
  const bool checked = c.size() >= 4 && c.word(c.size() - 2) == "expect";
  if (checked) {
    if (!c.floatWord(c.size() - 1, want)) return;
    argText = c.size() == 4 ? std::string() : argText.substr(0, argText.rfind("expect"));
    while (!argText.empty() && (argText.back() == ' ' || argText.back() == '\t')) argText.pop_back();
  }
  engine::OperationArg arg;
  if (op->arg == engine::ArgKind::Int) {
    int v;
    if (!parseInt(argText, v)) return c.malformed(name + " takes a 32-bit whole number");
    arg = v;
  } else if (op->arg == engine::ArgKind::Float) {
    float v;
    if (!parseFloat(argText, v)) return c.malformed(name + " takes a finite number");
    arg = v;
  } else if (op->arg == engine::ArgKind::String) {
    arg = argText;
  } else if (!argText.empty()) {
    return c.malformed(name + " takes no argument");
  }
  if (!t.behaviour) return c.malformed("an operation needs an instance");
  std::optional<float> r;
  c.engine().guarded(
      *t.behaviour, "call", [&] { r = op->call(*t.behaviour, arg); }, name);
  if (checked) {
    if (!r) return c.fail(c.word(1) + " returns nothing");
    return c.expect(std::fabs(*r - want) <= 1e-4f * std::max(1.0f, std::fabs(want)), formatFloat(*r));
  }
  if (r) c.runner().out() << "  " << c.word(1) << " returned " << formatFloat(*r) << "\n";
}

// The first active, interactable button bound to that operation and argument, or nullptr.
engine::Button* boundButton(Command& c, const Target& t, const std::string& name, const std::string& argText,
                            engine::SceneObject*& owner) {
  const std::string address = c.word(1).substr(0, c.word(1).rfind('.'));
  const bool specific = address.find('#') != std::string::npos || address.find(':') != std::string::npos;
  engine::Button* chosen = nullptr;
  c.engine().forEachObject([&](engine::SceneObject& o) {
    if (chosen || !o.component<engine::Button>() || !o.activeInHierarchy() ||
        !o.component<engine::Button>()->interactable)
      return;
    for (const engine::ButtonBinding& b : o.component<engine::Button>()->onClick) {
      if (b.className != t.info->name || b.operation != name) continue;
      if (specific && t.behaviour && b.target.get() != &t.behaviour->object()) continue;
      const bool argOk = b.argKind == engine::ButtonBinding::Arg::None  ? argText.empty()
                         : b.argKind == engine::ButtonBinding::Arg::Int ? argText == std::to_string(b.intArg)
                                                                        : argText == b.stringArg;
      if (!argOk) continue;
      chosen = o.component<engine::Button>();
      owner = &o;
      return;
    }
  });
  return chosen;
}

// "press Class.operation [ARG]" clicks the first active, interactable button bound to that operation
// and argument; "press Class.operation [ARG] refused" checks that there is none to click (a locked
// level, a hidden panel's button).
void press(Command& c) {
  if (c.size() < 2) return c.malformed("usage: press Class.operation [ARG] [refused]");
  Target t;
  const engine::OperationInfo* op = nullptr;
  std::string name;
  if (!resolveOperation(c, t, op, name)) return;
  const bool refused = c.size() >= 3 && c.word(c.size() - 1) == "refused";
  std::string argText = refused ? (c.size() == 3 ? std::string() : c.rest(2)) : c.rest(2);
  if (refused && c.size() > 3) {
    argText = argText.substr(0, argText.rfind("refused"));
    while (!argText.empty() && (argText.back() == ' ' || argText.back() == '\t')) argText.pop_back();
  }
  engine::SceneObject* owner = nullptr;
  engine::Button* button = boundButton(c, t, name, argText, owner);
  if (refused) return c.expect(button == nullptr, button ? "'" + owner->path() + "' can be pressed" : "");
  if (!button)
    return c.fail("no active, interactable button is bound to " + c.word(1) +
                  (argText.empty() ? "" : " " + argText));
  c.engine().click(*button, *owner);
}

// A stand-in object tagged TAG starts touching the target: its behaviours hear of it at once, as at
// the start of a touch, and the stand-in is removed after the next frame.
void contact(Command& c) {
  if (c.size() != 4 || (c.word(1) != "trigger" && c.word(1) != "collision"))
    return c.malformed("usage: contact trigger|collision TARGET TAG");
  engine::SceneObject* target = nullptr;
  if (!resolveTouchTarget(c, c.word(2), target)) return;
  if (!target) return c.fail("no object '" + c.word(2) + "' to touch");
  const bool trigger = c.word(1) == "trigger";
  engine::Engine& e = c.engine();
  engine::SceneObject& standIn = e.createObject("contact:" + c.word(3));
  standIn.setTag(c.word(3));
  standIn.setPosition(target->position());
  c.runner().addStandIn(standIn.ref());
  for (size_t i = 0; i < target->behaviours().size(); ++i) {
    engine::Behaviour& b = *target->behaviours()[i];
    if (!b.isActiveAndEnabled()) continue;
    if (trigger)
      e.guarded(b, "trigger contact", [&] { b.onTriggerContact(standIn); });
    else
      e.guarded(b, "collision contact", [&] { b.onCollisionContact(standIn); });
  }
}

// The rigid body of the object at word 2, or nullptr after a malformed line or a failure.
engine::RigidBody* bodyOf(Command& c) {
  engine::SceneObject* o = nullptr;
  if (!liveObject(c, 2, o)) return nullptr;
  if (!o->component<engine::RigidBody>()) c.fail("'" + o->path() + "' has no rigid body");
  return o->component<engine::RigidBody>();
}

// "set rotation OBJECT X Y Z": the world rotation in Euler degrees, as the editor writes it.
void setRotation(Command& c) {
  engine::Vec3 r;
  if (c.size() != 6) return c.malformed("usage: set rotation OBJECT X Y Z");
  if (!threeFloats(c, 3, r)) return;
  engine::SceneObject* o = nullptr;
  if (!liveObject(c, 2, o)) return;
  o->setRotation(engine::eulerDegrees(r));
}

// "set velocity OBJECT X Y Z": the body's velocity now, as a push would leave it.
void setVelocity(Command& c) {
  engine::Vec3 v;
  if (c.size() != 6) return c.malformed("usage: set velocity OBJECT X Y Z");
  if (!threeFloats(c, 3, v)) return;
  if (engine::RigidBody* rb = bodyOf(c)) rb->setVelocity(v);
}

// "set kinematic OBJECT true|false": holds a body still (moved only by its transform) or lets it go.
void setKinematic(Command& c) {
  bool on;
  if (c.size() != 4) return c.malformed("usage: set kinematic OBJECT true|false");
  if (!c.boolWord(3, on)) return;
  if (engine::RigidBody* rb = bodyOf(c)) rb->setKinematic(on);
}

// "destroy OBJECT": destroyed at the end of the next frame, as the game's own destroy does.
void destroy(Command& c) {
  if (c.size() != 2) return c.malformed("usage: destroy OBJECT");
  engine::SceneObject* o = nullptr;
  if (!liveObject(c, 1, o)) return;
  c.engine().destroy(o->ref());
}

// "cancel calls OBJECT": drops the pending delayed calls and timed sequences of its behaviours.
void cancelCalls(Command& c) {
  if (c.size() != 3) return c.malformed("usage: cancel calls OBJECT");
  engine::SceneObject* o = nullptr;
  if (!liveObject(c, 2, o)) return;
  const int dropped = c.engine().cancelCalls(*o);
  c.runner().out() << "  cancelled " << dropped << " pending calls of '" << o->path() << "'\n";
}

void setUsage(Command& c) {
  c.malformed(
      "usage: set field Class.field VALUE, set active OBJECT true|false, set enabled BEHAVIOUR "
      "true|false, set rotation|velocity OBJECT X Y Z, or set kinematic OBJECT true|false");
}

const bool registered = addCommands({
    {"move", move},
    {"spawn", spawn},
    {"set field", setField},
    {"set active", setActive},
    {"set enabled", setEnabled},
    {"set rotation", setRotation},
    {"set velocity", setVelocity},
    {"set kinematic", setKinematic},
    {"destroy", destroy},
    {"cancel calls", cancelCalls},
    {"add", addBehaviour},
    {"set", setUsage},
    {"call", call},
    {"press", press},
    {"contact", contact},
});

}  // namespace

}  // namespace scenario
