/*
 * Turns the address texts of scenario lines into pointers into the running game, and the values
 * found there to and from text. resolveBehaviour and resolveObject call each other: an address may
 * start with an object, and an object may be given as a behaviour's field. The recursion ends
 * because the part handed back to resolveObject is shorter than the text it came from. A resolved
 * Target with a field goes through fieldValue into a Value, whose raw address valueText,
 * valueMatches and setValue cast by the field's kind. A missing object is not a reading error
 * here: resolveObject returns true with a null object, and the caller decides what that means.
 */
#include "scenario/addresses.h"

#include <cmath>

#include "scenario/scenario_runner.h"

namespace scenario {

using engine::FieldKind;

namespace {

// The kinds through which resolveObject can get from a field to a scene object.
bool isObjectKind(FieldKind k) {
  return k == FieldKind::Object || k == FieldKind::ObjectArray || k == FieldKind::ComponentRef;
}

// "name[index]" into its parts; false when the brackets are broken.
bool splitIndex(std::string& name, std::string& index, bool& hasIndex) {
  hasIndex = false;
  const size_t br = name.find('[');
  // A name without '[' is still broken when it holds a stray ']'.
  if (br == std::string::npos) return name.find(']') == std::string::npos;
  if (name.back() != ']') return false;
  // For "rows[12]", br is 4 and the size 8, so the index is the 2 characters from position 5,
  // "12", and the name becomes "rows".
  index = name.substr(br + 1, name.size() - br - 2);
  name = name.substr(0, br);
  hasIndex = true;
  // "rows[]" is refused here, so a caller that sees hasIndex has some text to parse.
  return !index.empty();
}

// Appends to `out` without clearing it, and on false may leave the numbers read before the bad
// word.
bool floatsOf(const std::string& text, std::vector<float>& out) {
  for (const std::string& w : splitWords(text)) {
    float f;
    if (!parseFloat(w, f)) return false;
    out.push_back(f);
  }
  return true;
}

// The size check keeps a lone quote mark from counting as both the opening and the closing one.
bool quoted(const std::string& text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

// The tolerance is absolute up to a magnitude of 1 and relative beyond: 0.0001 for a wanted 0.5,
// but 0.02 for a wanted 200.
bool near(float got, float want) { return std::fabs(got - want) <= 1e-4f * std::max(1.0f, std::fabs(want)); }

// The numbers a value holds, for kinds made of numbers; false for other kinds.
bool numbersOf(const Value& v, std::vector<float>& out) {
  void* p = v.address;
  // The casts below rely on the kind describing what really lies at the address; nothing else
  // checks it.
  switch (v.fieldType->kind) {
    case FieldKind::Float:
      out = {*static_cast<float*>(p)};
      return true;
    case FieldKind::Vec2: {
      const auto a = *static_cast<engine::Vec2*>(p);
      out = {a.x, a.y};
      return true;
    }
    case FieldKind::Vec3: {
      const auto a = *static_cast<engine::Vec3*>(p);
      out = {a.x, a.y, a.z};
      return true;
    }
    case FieldKind::Color: {
      const auto c = *static_cast<engine::Color*>(p);
      out = {c.r, c.g, c.b, c.a};
      return true;
    }
    case FieldKind::LinePoints: {
      const auto& pts = *static_cast<std::array<engine::Vec3, 2>*>(p);
      out.clear();
      // With element -1 both points are given, six numbers in all; with element 1 just the three
      // of the second point.
      for (int i = 0; i < 2; ++i)
        if (v.element < 0 || v.element == i) out.insert(out.end(), {pts[i].x, pts[i].y, pts[i].z});
      return true;
    }
    case FieldKind::FloatMap: {
      // Without a key there is no single number to give, so valueText goes on to show the map's
      // size instead.
      if (!v.keyed) return false;
      const auto& map = *static_cast<engine::FloatMap*>(p);
      auto it = map.find(v.key);
      // A key the map lacks reads as 0, and looking it up with find() does not add it to the
      // game's map.
      out = {it == map.end() ? 0.0f : it->second};
      return true;
    }
    default:
      return false;
  }
}

// Walks "a/b/3" down from an object: each part is a child's name, or else its index from 0.
engine::SceneObject* childrenOf(engine::SceneObject& from, std::string_view rest) {
  engine::SceneObject* o = &from;
  while (o && !rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    // From "a/b/3" the first round takes "a" and leaves "b/3". After the last part `rest` is
    // empty, which ends the loop.
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    engine::SceneObject* next = o->findChild(part);
    int index;
    // A name wins over an index: a child called "3" is taken before the fourth child. The lower
    // limit of 0 refuses negative indices before the array is touched.
    if (!next && parseInt(part, index, 0) && index < o->childCount()) next = o->children()[index];
    // A child being destroyed counts as missing, and so ends the walk with nullptr.
    o = next && !next->destroying() ? next : nullptr;
  }
  return o;
}

// Only the part before the first slash is looked up by path; childrenOf walks the others, since
// that is where indices are understood.
engine::SceneObject* byPathOrIndex(engine::Engine& e, std::string_view path) {
  const size_t slash = path.find('/');
  engine::SceneObject* root = e.findByPath(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return childrenOf(*root, path.substr(slash + 1));
}

}  // namespace

// valueText uses this too, so an expected value of "none" matches a field that refers to no
// object.
std::string objectText(const engine::SceneObject* o) { return o ? o->path() : "none"; }

// Peels the text from the outside in: "Root/Box:Door#1.parts[2]" gives the object "Root/Box",
// class "Door", instance 1, field "parts" and element 2. On false, `t` may already be partly
// filled.
bool resolveBehaviour(Command& c, const std::string& text, Target& t) {
  std::string rest = text;
  engine::SceneObject* on = nullptr;
  // The last colon is the separator, so the object part may hold one itself: "contact:TAG:Door"
  // looks for a Door on the object "contact:TAG".
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    Target o;
    if (!resolveObject(c, text.substr(0, colon), o)) return false;
    // resolveObject accepts a path that leads nowhere, but there can be no behaviour on a missing
    // object.
    if (!o.object) {
      c.malformed("object '" + text.substr(0, colon) + "' is gone");
      return false;
    }
    on = o.object;
    rest = text.substr(colon + 1);
  }
  const size_t dot = rest.find('.');
  std::string cls = rest.substr(0, dot);
  // Instances count from 0, so "Door" and "Door#0" are the same one and "Door#2" is the third.
  int index = 0;
  if (const size_t hash = cls.find('#'); hash != std::string::npos) {
    if (!parseInt(std::string_view(cls).substr(hash + 1), index, 0)) {
      c.malformed("bad instance number in '" + cls + "'");
      return false;
    }
    cls = cls.substr(0, hash);
  }
  t.info = engine::ClassRegistry::instance().find(cls);
  if (!t.info) {
    c.malformed("unknown behaviour class '" + cls + "'");
    return false;
  }
  if (dot != std::string::npos) {
    std::string field = rest.substr(dot + 1), index;
    bool hasIndex;
    // The element is written only when brackets were given, and never as a negative number, so -1
    // goes on meaning "no element".
    if (!splitIndex(field, index, hasIndex) || (hasIndex && !parseInt(index, t.element, 0))) {
      c.malformed("bad element index in '" + rest.substr(dot + 1) + "'");
      return false;
    }
    t.field = t.info->field(field);
    if (!t.field) {
      c.malformed(cls + " has no field '" + field + "'");
      return false;
    }
    // Only the kind is checked here, not the array's length; resolveObject and valueText compare
    // the element with the size when they read the array.
    if (t.element >= 0 && t.field->kind != FieldKind::ObjectArray &&
        t.field->kind != FieldKind::TemplateArray && t.field->kind != FieldKind::TextureArray) {
      c.malformed(cls + "." + field + " is not an array");
      return false;
    }
    if (t.field->isStatic) return true;  // class-wide: no instance needed
  }
  std::vector<engine::Behaviour*> found;
  if (on) {
    for (const auto& b : on->behaviours())
      if (b->classInfo().name == cls) found.push_back(b.get());
  } else {
    found = c.engine().behavioursOfClass(cls, true);
  }
  // This also catches an empty list, where even instance 0 is out of range. The message gives the
  // number only when it is not 0.
  if (index >= static_cast<int>(found.size())) {
    c.malformed("no " + cls + (index ? " #" + std::to_string(index) : std::string()) +
                (on ? " on '" + on->path() + "'" : std::string(" in the loaded scenes")));
    return false;
  }
  t.behaviour = found[index];
  return true;
}

bool resolveObject(Command& c, const std::string& text, Target& t) {
  static constexpr std::string_view kStandIn = "contact:";
  // This has to come first, because the colon in "contact:" would otherwise be read as the one
  // between an object and a class.
  if (text.rfind(kStandIn, 0) == 0) {
    t.object = c.runner().standIn(std::string_view(text).substr(kStandIn.size()));
    return true;
  }
  const std::string head = text.substr(0, text.find_first_of(".#:"));
  // A dot alone does not make a field, since object names may hold dots: "Door.key" is one only if
  // Door is a registered class, and otherwise is looked up as a path.
  const bool looksLikeField =
      text.find(':') != std::string::npos ||
      (text.find('.') != std::string::npos && engine::ClassRegistry::instance().find(head));
  if (!looksLikeField) {
    t.object = c.engine().findByPath(text);
    // A path may go on into children by index where no child has that name ("LevelGrid/4").
    if (!t.object) t.object = byPathOrIndex(c.engine(), text);
    // Where no path matches, a behaviour ("falsee", "Class#2") names the object it is on.
    if (!t.object && text.find('/') == std::string::npos && engine::ClassRegistry::instance().find(head)) {
      // The text can have no dot here, as a dot after a known class would have made it look like a
      // field. So no class-wide field can be met, and b.behaviour is set whenever resolveBehaviour
      // succeeds.
      Target b;
      if (!resolveBehaviour(c, text, b)) return false;
      t.object = &b.behaviour->object();
    }
    return true;  // a missing path is a gone object; callers that need it say so
  }
  // A field holding an object may go on into its children: "GuiManagers.levelsPanel/4" is the fifth
  // child of the object in that field.
  const size_t fieldDot = text.find('.', text.rfind(':') == std::string::npos ? 0 : text.rfind(':'));
  // The search starts at the field's dot because the object part may have slashes of its own:
  // "Root/Box:Door.panel/4" splits into "Root/Box:Door.panel" and "4".
  if (const size_t slash = text.find('/', fieldDot == std::string::npos ? 0 : fieldDot);
      slash != std::string::npos) {
    Target base;
    if (!resolveObject(c, text.substr(0, slash), base)) return false;
    // When the field's object is missing, its children are missing too, which is again a null
    // object and not an error.
    t.object = base.object ? childrenOf(*base.object, std::string_view(text).substr(slash + 1)) : nullptr;
    return true;
  }
  Target f;
  if (!resolveBehaviour(c, text, f)) return false;
  // "OBJECT:Class" without a field also ends here, because its colon made it look like a field.
  if (!f.field || !isObjectKind(f.field->kind)) {
    c.malformed("'" + text + "' does not name an object");
    return false;
  }
  void* p = f.field->address(f.behaviour);
  if (f.field->kind == FieldKind::ObjectArray) {
    const auto& arr = *static_cast<std::vector<engine::ObjectRef>*>(p);
    // Element -1 must be turned away before the comparison with the size, which it would pass.
    if (f.element < 0) {
      c.malformed("'" + text + "' is an array; give an element");
      return false;
    }
    if (f.element >= static_cast<int>(arr.size())) {
      c.malformed("'" + text + "' is beyond the array's " + std::to_string(arr.size()) + " elements");
      return false;
    }
    t.object = arr[f.element].get();
  } else {
    t.object = engine::objectHandle(*f.field, p)->get();
  }
  return true;
}

// `out` is written only on success, so callers must not read it after false.
bool liveObject(Command& c, size_t index, engine::SceneObject*& out) {
  Target t;
  if (!resolveObject(c, c.word(index), t)) return false;
  if (!t.object) {
    c.fail("no object '" + c.word(index) + "'");
    return false;
  }
  out = t.object;
  return true;
}

bool resolveTouchTarget(Command& c, const std::string& text, engine::SceneObject*& out) {
  // "Class", "Class#i" or "OBJECT:Class" name a behaviour; anything with a field part names an object.
  const size_t colon = text.rfind(':');
  const std::string head = text.substr(0, text.find_first_of(".#:"));
  // Looking only after the last colon keeps a dot in the object's name from counting as a field:
  // "Lamp.1:Door" still names a behaviour.
  const bool hasField = text.find('.', colon == std::string::npos ? 0 : colon) != std::string::npos;
  const bool isBehaviour = text.rfind("contact:", 0) != 0 && !hasField &&
                           (colon != std::string::npos || engine::ClassRegistry::instance().find(head));
  Target t;
  // Here a class name wins over a scene path with the same text, while resolveObject would try the
  // path first.
  if (isBehaviour) {
    if (!resolveBehaviour(c, text, t)) return false;
    out = &t.behaviour->object();
    return true;
  }
  if (!resolveObject(c, text, t)) return false;
  out = t.object;
  return true;
}

// `t.field` must be set, so callers check it first. The address points into the game's own memory:
// later reads see the current value, and setValue writes straight to it.
Value fieldValue(const Target& t) {
  Value v;
  v.fieldType = t.field;
  v.address = t.field->address(t.behaviour);
  v.element = t.element;
  return v;
}

std::string valueText(const Value& v) {
  void* p = v.address;
  std::vector<float> numbers;
  // An unkeyed FloatMap gets no numbers from numbersOf and goes on to the switch, which shows its
  // size.
  if (v.fieldType->kind != FieldKind::Float && numbersOf(v, numbers)) {
    std::string s;
    for (float f : numbers) s += (s.empty() ? "" : " ") + formatFloat(f);
    return s;
  }
  switch (v.fieldType->kind) {
    case FieldKind::Bool:
      return *static_cast<bool*>(p) ? "true" : "false";
    // An enumeration is shown as its number too, even where it was set or expected by name.
    case FieldKind::Int:
      return std::to_string(*static_cast<int*>(p));
    case FieldKind::Float:
      return formatFloat(*static_cast<float*>(p));
    case FieldKind::String:
    case FieldKind::ClipName:
    case FieldKind::Choice:
      return *static_cast<std::string*>(p);
    case FieldKind::Template:
      return static_cast<engine::TemplateRef*>(p)->name;
    case FieldKind::Clip:
      return static_cast<engine::ClipRef*>(p)->name;
    case FieldKind::TemplateArray: {
      const auto& arr = *static_cast<std::vector<engine::TemplateRef>*>(p);
      // An element beyond the end reads as "none" instead of failing; without an element the text
      // is a count, such as "3 templates".
      if (v.element >= 0) return v.element < static_cast<int>(arr.size()) ? arr[v.element].name : "none";
      return std::to_string(arr.size()) + " templates";
    }
    case FieldKind::TextureArray: {
      const auto& arr = *static_cast<std::vector<engine::TextureRef>*>(p);
      if (v.element >= 0) return v.element < static_cast<int>(arr.size()) ? arr[v.element].name : "none";
      return std::to_string(arr.size()) + " textures";
    }
    case FieldKind::ObjectArray: {
      const auto& arr = *static_cast<std::vector<engine::ObjectRef>*>(p);
      if (v.element >= 0)
        return v.element < static_cast<int>(arr.size()) ? objectText(arr[v.element].get()) : "none";
      return std::to_string(arr.size()) + " objects";
    }
    case FieldKind::Object:
    case FieldKind::ComponentRef:
      return objectText(engine::objectHandle(*v.fieldType, p)->get());
    case FieldKind::FloatMap:
      return std::to_string(static_cast<engine::FloatMap*>(p)->size()) + " numbers";
    case FieldKind::Bindings:
      return std::to_string(static_cast<std::vector<engine::ButtonBinding>*>(p)->size()) + " bindings";
    default:
      return "?";
  }
}

// Tries an enumeration name, then numbers, then plain text; the first form that fits decides.
bool valueMatches(const Value& v, const std::string& expected) {
  // An enumeration's value may be named.
  if (const int named = engine::enumValueOf(*v.fieldType, expected); named >= 0)
    return *static_cast<const int*>(v.address) == named;
  std::vector<float> got, want;
  // Int is not among the kinds numbersOf reads, so it is compared as text: 5 matches "5" but not
  // "5.0".
  if (numbersOf(v, got) && floatsOf(expected, want)) {
    // A colour may be given without its alpha.
    if (v.fieldType->kind == FieldKind::Color && want.size() == 3) got.resize(3);
    // The counts must agree: a single number does not stand for all three coordinates of a vector.
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (!near(got[i], want[i])) return false;
    return true;
  }
  const std::string shown = valueText(v);
  // Only String fields may drop the quotes: "hi " in quotes matches a text ending in a space, and
  // a text that really contains the quotes matches as well.
  if (v.fieldType->kind == FieldKind::String && quoted(expected))
    return shown == expected || shown == expected.substr(1, expected.size() - 2);
  return shown == expected;
}

// Writes the field only once the text has proved readable, so on false it keeps its old value.
// `v.element` plays no part.
bool setValue(const Value& v, const std::string& text, std::string& why) {
  void* p = v.address;
  switch (v.fieldType->kind) {
    case FieldKind::Bool:
      if (text != "true" && text != "false") {
        why = "expected true or false";
        return false;
      }
      *static_cast<bool*>(p) = text == "true";
      return true;
    case FieldKind::Int:
      if (!v.fieldType->choices.empty()) {
        // An enumeration: one of its values, by name or by number.
        int value = engine::enumValueOf(*v.fieldType, text);
        // The name is tried first, then a number up to the last choice: with three choices, 0 to
        // 2.
        if (value < 0 && !parseInt(text, value, 0, static_cast<long long>(v.fieldType->choices.size()) - 1)) {
          why = "'" + text + "' is not " + engine::fieldKindName(*v.fieldType);
          return false;
        }
        *static_cast<int*>(p) = value;
        return true;
      }
      if (!parseInt(text, *static_cast<int*>(p))) {
        why = "'" + text + "' is not a whole number from -2147483648 to 2147483647";
        return false;
      }
      return true;
    case FieldKind::Float:
      if (!parseFloat(text, *static_cast<float*>(p))) {
        why = "'" + text + "' is not a finite number";
        return false;
      }
      return true;
    case FieldKind::String:
    case FieldKind::ClipName:
      // A text in double quotes is taken without them, so a field can be set empty ("").
      *static_cast<std::string*>(p) = quoted(text) ? text.substr(1, text.size() - 2) : text;
      return true;
    case FieldKind::Choice:
      // The text must equal a choice exactly; quotes are not taken off as they are for strings.
      for (const auto& choice : v.fieldType->choices)
        if (choice == text) {
          *static_cast<std::string*>(p) = text;
          return true;
        }
      why = "expected " + engine::fieldKindName(*v.fieldType);
      return false;
    // Vectors, colours, references and arrays all end here and are left as they were.
    default:
      why = "a field holding " + engine::fieldKindName(*v.fieldType) + " cannot be set here";
      return false;
  }
}

}  // namespace scenario
