/*
 * Turns JSON files into scene and template definitions, refuses faulty ones with a line for each
 * fault found, and answers lookups of scenes, templates, clips and picture sizes. Work goes in two
 * stages: reading checks the shape and builds the object tree, then SceneChecker tests what the
 * values name against the class registry, the component table and the library itself.
 * SceneLibrary::open has to run first, since it gathers the clips, the build list and the
 * templates that later checks consult. Templates are loaded then, while a scene is read on first
 * request and cached. Faults collect in a shared list of strings, and growth of that list is how a
 * stage knows that it failed.
 */
#include "engine/scene_files.h"

#include <algorithm>
#include <cmath>

#include "engine/class_info.h"
#include "engine/component_kinds.h"
#include "engine/file_read.h"
#include "engine/json_text.h"
#include "engine/log.h"
#include "engine/scene_values.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Holds references only, so the file name and the error list must outlive it. The fail method can
// be const because it changes the list referred to, not the context.
struct Ctx {
  const std::string& file;
  std::vector<std::string>& errors;
  void fail(const std::string& objectPath, const std::string& field, const std::string& what) const {
    std::string line = "scene: " + file;
    if (!objectPath.empty()) line += ": object '" + objectPath + "'";
    if (!field.empty()) line += ", field '" + field + "'";
    line += ": " + what;
    errors.push_back(std::move(line));
  }
};

std::string typeName(const json& j) { return j.type_name(); }

// Bounds on nesting, so that hostile files cannot overflow the stack of the recursive walks: objects
// inside objects and values inside a field (JSON as a whole is bounded by kMaxJsonDepth).
constexpr int kMaxObjectDepth = 256;
constexpr int kMaxValueDepth = 64;

// Levels of arrays and objects in a value: 0 for a number or string. Stops counting past `limit`.
int valueDepth(const json& j, int limit) {
  // The limit drops by one a level, which also bounds this recursion. With limit 64, a value 64
  // levels deep returns 64, and anything deeper returns 65, because level 66 is counted as 0. The
  // caller therefore only has to test for a result above the limit.
  if (!j.is_structured() || limit < 0) return 0;
  int deepest = 0;
  for (const json& e : j) {
    deepest = std::max(deepest, valueDepth(e, limit - 1));
    if (deepest > limit) break;
  }
  return deepest + 1;
}

// Reads a whole JSON file. Refused with the file (and where known the object and field) named: a
// folder, FIFO or device, a missing file, one larger than a scene file may be, bad JSON, a NUL byte, a
// number beyond double range, nesting deeper than kMaxJsonDepth, and a key given twice in one JSON
// object (the JSON library would keep the last).
bool readJsonFile(const fs::path& file, const Ctx& ctx, json& out) {
  std::string text, why;
  if (readWholeFile(file, kSceneFileLimit, text, why) != ReadFault::None) {
    ctx.fail("", "", why);
    return false;
  }
  std::vector<JsonFault> faults;
  if (parseJsonText(text, out, faults)) return true;
  for (const JsonFault& f : faults) ctx.fail(f.objectPath, f.field, f.what);
  return false;
}

// All three numbers are tested before the first is stored, so a refused value leaves the target at
// its default.
bool readVec3(const json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!isFloatValue(j[i])) return false;
  for (int i = 0; i < 3; ++i) out[i] = j[i].get<float>();
  return true;
}

// Reports a fault and carries on, so that one run lists as many as it can. Only a value that is
// not an object, or has no usable name, ends the call, because later messages need the name for
// their path. The caller must look at the error count: a faulty object still comes back partly
// filled.
void parseObject(const json& j, const std::string& parentPath, ObjectDef& out, const Ctx& ctx,
                 int depth = 1) {
  if (!j.is_object()) {
    ctx.fail(parentPath, "", "an object must be a JSON object, found " + typeName(j));
    return;
  }
  auto nameIt = j.find("name");
  if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
    ctx.fail(parentPath, "name", "every object needs a non-empty string name");
    return;
  }
  out.name = nameIt->get<std::string>();
  // A '/' separates the parts of a path, so an object named "A/B" would be looked up as B under A.
  // Parsing goes on after this fault to find others.
  if (out.name.find('/') != std::string::npos || out.name.find(':') != std::string::npos)
    ctx.fail(parentPath, "name", "'" + out.name + "' may not contain '/' or ':'");
  const std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
  // Walks the keys present rather than the keys expected, so that a misspelt field reaches the
  // last branch and is reported.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "name") continue;
    if (k == "tag") {
      if (!v.is_string())
        ctx.fail(path, k, "expected a string, found " + typeName(v));
      else
        out.tag = v.get<std::string>();
    } else if (k == "active" || k == "keep") {
      if (!v.is_boolean())
        ctx.fail(path, k, "expected true or false, found " + typeName(v));
      else
        (k == "active" ? out.active : out.keep) = v.get<bool>();
    } else if (k == "position" || k == "rotation" || k == "scale") {
      Vec3& target = k == "position" ? out.position : k == "rotation" ? out.rotation : out.scale;
      if (!readVec3(v, target))
        ctx.fail(path, k, "expected an array of three numbers (each within float range)");
    } else if (k == "components") {
      if (!v.is_array()) {
        ctx.fail(path, k, "expected an array of components");
        continue;
      }
      for (const json& c : v) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          ctx.fail(path, "components", "each component needs a string \"type\"");
          continue;
        }
        ComponentDef def;
        def.type = c["type"].get<std::string>();
        bool tooDeep = false;
        for (auto f = c.begin(); f != c.end(); ++f) {
          // Scalars count as 0 and [[1]] as 2. The test comes before the value is copied below,
          // since copying nested JSON recurses too.
          if (valueDepth(f.value(), kMaxValueDepth) > kMaxValueDepth) {
            ctx.fail(path, def.type + "." + f.key(),
                     "the value nests deeper than " + std::to_string(kMaxValueDepth) + " levels");
            tooDeep = true;
          }
        }
        if (tooDeep) continue;
        // Keeps the whole object, "type" and "enabled" included, so code that walks the data has
        // to skip those two itself.
        def.data = c;
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean())
            ctx.fail(path, def.type + ".enabled", "expected true or false");
          else
            def.enabled = c["enabled"].get<bool>();
        }
        out.components.push_back(std::move(def));
      }
    } else if (k == "children") {
      if (!v.is_array()) {
        ctx.fail(path, k, "expected an array of objects");
        continue;
      }
      // A root has depth 1, so 256 levels are accepted. An object at level 256 may still carry an
      // empty "children" array.
      if (depth >= kMaxObjectDepth && !v.empty()) {
        ctx.fail(path, k, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        continue;
      }
      for (const json& c : v) {
        ObjectDef child;
        parseObject(c, path, child, ctx, depth + 1);
        out.children.push_back(std::move(child));
      }
    } else {
      ctx.fail(path, k, "unknown object field");
    }
  }
}

// Tries each sibling of a matching name, not just the first. With two objects named "Panel" of
// which only the second has a child "Ok", "Panel/Ok" finds that child. When several objects match
// the whole path, the first in file order wins.
const ObjectDef* findIn(const std::vector<ObjectDef>& list, std::string_view path) {
  const size_t slash = path.find('/');
  // With no slash left, the count is npos and the head is the whole remaining path.
  const std::string_view head = path.substr(0, slash);
  for (const auto& o : list) {
    if (o.name != head) continue;
    if (slash == std::string_view::npos) return &o;
    if (const ObjectDef* d = findIn(o.children, path.substr(slash + 1))) return d;
  }
  return nullptr;
}

bool hasComponent(const ObjectDef& o, std::string_view type) {
  for (const auto& c : o.components)
    if (c.type == type) return true;
  return false;
}

}  // namespace

// Template paths start below the root and "." is the root itself, the same keys the clone code
// indexes. In a template with root "Coin" and child "Glow", the child is "Glow", not "Coin/Glow".
// Scene paths start with the name of a root object.
const ObjectDef* findDef(const SceneDef& def, std::string_view path) {
  if (def.isTemplate) {
    if (def.roots.empty()) return nullptr;
    if (path == ".") return &def.roots[0];
    return findIn(def.roots[0].children, path);
  }
  return findIn(def.roots, path);
}

// Returns nullptr on any fault in the file, with the reasons added to the errors. A definition
// that comes back has the right shape, but the names in it are unchecked until check has run.
std::shared_ptr<SceneDef> SceneLibrary::readFile(const fs::path& file, bool isTemplate,
                                                 std::vector<std::string>& errors) const {
  const std::string fileName = file.string();
  Ctx ctx{fileName, errors};
  json j;
  if (!readJsonFile(file, ctx, j)) return nullptr;
  auto def = std::make_shared<SceneDef>();
  def->file = fileName;
  def->isTemplate = isTemplate;
  // The file's stem is the key for a template. For a scene it is a first value that a "name" field
  // replaces, and the scene lookup later puts the build list's name over both.
  def->name = file.stem().string();
  if (!j.is_object()) {
    ctx.fail("", "", "the top level must be a JSON object");
    return nullptr;
  }
  // The caller's list may already hold faults from other files, so success is judged by growth,
  // not by emptiness.
  const size_t before = errors.size();
  if (isTemplate) {
    if (!j.contains("root")) ctx.fail("", "root", "a template needs one \"root\" object");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "root") ctx.fail("", it.key(), "unknown template field");
    if (j.contains("root")) {
      ObjectDef root;
      parseObject(j["root"], "", root, ctx);
      def->roots.push_back(std::move(root));
    }
  } else {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "objects") continue;
      if (it.key() == "name") {
        if (it.value().is_string())
          def->name = it.value().get<std::string>();
        else
          ctx.fail("", "name", "expected a string");
        continue;
      }
      ctx.fail("", it.key(), "unknown scene field");
    }
    if (!j.contains("objects") || !j["objects"].is_array()) {
      ctx.fail("", "objects", "a scene needs an \"objects\" array");
    } else {
      for (const json& o : j["objects"]) {
        ObjectDef root;
        parseObject(o, "", root, ctx);
        def->roots.push_back(std::move(root));
      }
    }
  }
  if (errors.size() != before) return nullptr;
  return def;
}

namespace {

// Checks a read definition against the class registry, the component table, the templates and the
// clips, one concern a function; each fault is one line naming the file, the object path and the
// field. The object walk is bounded by kMaxObjectDepth, as readFile bounds the trees it builds.
class SceneChecker {
 public:
  SceneChecker(const SceneLibrary& library, const SceneDef& def, std::vector<std::string>& errors)
      : library_(library), def_(def), ctx_{def.file, errors}, registry_(ClassRegistry::instance()) {}

  void run() {
    if (def_.isTemplate) {
      if (!def_.roots.empty()) object(def_.roots[0], "", 1);
    } else {
      for (const auto& r : def_.roots) object(r, "", 1);
    }
  }

 private:
  void object(const ObjectDef& o, const std::string& parentPath, int depth) {
    const std::string path = parentPath.empty() ? o.name : parentPath + "/" + o.name;
    for (const ComponentDef& c : o.components) {
      // The component table is asked first, so a type found there is checked as an engine
      // component, and the class registry sees only the rest.
      if (const ComponentKind* kind = findComponentKind(c.type))
        engineComponent(path, c, *kind);
      else
        behaviour(path, c);
    }
    if (depth >= kMaxObjectDepth && !o.children.empty()) {
      ctx_.fail(path, "children", "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return;
    }
    for (const auto& child : o.children) object(child, path, depth + 1);
  }

  // The fields set in a file, without the two every component may carry.
  template <class Visit>
  static void setFields(const ComponentDef& c, Visit&& visit) {
    // The parser has already tested these two keys, and they would otherwise be reported as
    // unknown fields.
    for (auto it = c.data.begin(); it != c.data.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled") visit(it.key(), it.value());
  }

  void engineComponent(const std::string& path, const ComponentDef& c, const ComponentKind& kind) {
    setFields(c, [&](const std::string& key, const json& v) {
      const std::string fieldName = c.type + "." + key;
      if (const ComponentField* f = kind.field(key))
        field(path, fieldName, *f, v);
      else
        ctx_.fail(path, fieldName, "unknown field of " + c.type);
    });
  }

  void behaviour(const std::string& path, const ComponentDef& c) {
    const ClassInfo* info = registry_.find(c.type);
    if (!info) {
      ctx_.fail(path, c.type, "unknown component or behaviour class '" + c.type + "'");
      return;
    }
    setFields(c, [&](const std::string& key, const json& v) {
      const std::string fieldName = c.type + "." + key;
      const FieldInfo* f = info->field(key);
      if (!f)
        ctx_.fail(path, fieldName, "unknown field of " + c.type);
      else if (f->isStatic)
        ctx_.fail(path, fieldName, "a class-wide field cannot be set in a scene");
      else
        field(path, fieldName, *f, v);
    });
  }

  // One field of a behaviour or an engine component, whatever its kind: its value's shape first, then
  // what it names.
  void field(const std::string& path, const std::string& fieldName, const FieldType& f, const json& v) {
    // An empty string means the shape fits. The cases below index into arrays and convert values
    // on the strength of this test, so it has to come first.
    if (const std::string wrong = valueMismatch(f, v); !wrong.empty()) {
      ctx_.fail(path, fieldName, wrong);
      return;
    }
    switch (f.kind) {
      case FieldKind::Object:
        objectPath(path, fieldName, v);
        break;
      case FieldKind::ComponentRef:
        // A null reference or a missing object gives no target, which skips the component test.
        // The missing object has been reported by then, so one mistake does not produce two lines.
        if (const ObjectDef* target = objectPath(path, fieldName, v);
            target && !hasComponent(*target, f.component->name))
          ctx_.fail(path, fieldName,
                    "object '" + v.get<std::string>() + "' has no " + f.component->name + " component");
        break;
      case FieldKind::ObjectArray:
        for (size_t i = 0; i < v.size(); ++i)
          objectPath(path, fieldName + "[" + std::to_string(i) + "]", v[i]);
        break;
      case FieldKind::Template:
        // A value that passed the shape test but is not a string is let through here. Entries of a
        // template array are stricter: each must be a string naming a loaded template.
        if (v.is_string()) templateName(path, fieldName, v.get<std::string>());
        break;
      case FieldKind::TemplateArray:
        for (size_t i = 0; i < v.size(); ++i)
          if (!v[i].is_string() || !library_.findTemplate(v[i].get<std::string>()))
            ctx_.fail(path, fieldName + "[" + std::to_string(i) + "]", "no template named " + v[i].dump());
        break;
      case FieldKind::Clip:
      // Clip names are the stems of the .wav files found by open, so "jump" needs sounds/jump.wav.
      case FieldKind::ClipName:
        if (v.is_string() && !library_.hasClip(v.get<std::string>()))
          ctx_.fail(path, fieldName, "no sound clip named '" + v.get<std::string>() + "'");
        break;
      case FieldKind::Bindings:
        bindings(path, fieldName, v);
        break;
      // The remaining kinds name nothing outside their own value, so the shape test is all they
      // get.
      default:
        break;
    }
  }

  // A path to another object of the definition: the object, or nullptr when it is left unassigned
  // (null) or is not there (named as a fault).
  const ObjectDef* objectPath(const std::string& path, const std::string& fieldName, const json& v) const {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) {
      ctx_.fail(path, fieldName, "expected an object path, found " + typeName(v));
      return nullptr;
    }
    const ObjectDef* target = findDef(def_, v.get<std::string>());
    if (!target) ctx_.fail(path, fieldName, "no object at path '" + v.get<std::string>() + "'");
    return target;
  }

  void templateName(const std::string& path, const std::string& fieldName, const std::string& name) const {
    if (!library_.findTemplate(name)) ctx_.fail(path, fieldName, "no template named '" + name + "'");
  }

  void bindings(const std::string& path, const std::string& fieldName, const json& list) {
    int i = 0;
    // The index is part of the field name, so a fault in the second entry is reported under "[1]".
    for (const json& b : list) binding(path, fieldName + "[" + std::to_string(i++) + "]", b);
  }

  // One call of a button: a target object carrying the class, an operation of that class, and the
  // argument the operation takes.
  void binding(const std::string& path, const std::string& bf, const json& b) {
    // The presence test must come first: reading a missing key from a const JSON object with [] is
    // undefined.
    if (!b.is_object() || !b.contains("target") || !b.contains("class") || !b.contains("operation")) {
      ctx_.fail(path, bf, "a binding needs \"target\", \"class\" and \"operation\"");
      return;
    }
    for (auto bi = b.begin(); bi != b.end(); ++bi)
      if (bi.key() != "target" && bi.key() != "class" && bi.key() != "operation" && bi.key() != "int" &&
          bi.key() != "string")
        ctx_.fail(path, bf + "." + bi.key(), "unknown binding field");
    // A null target is accepted as unassigned and only skips the component test below. The class,
    // operation and argument are still checked.
    const ObjectDef* target = objectPath(path, bf + ".target", b["target"]);
    if (!b["class"].is_string() || !b["operation"].is_string()) {
      ctx_.fail(path, bf, "\"class\" and \"operation\" must be strings");
      return;
    }
    const std::string cls = b["class"].get<std::string>();
    const std::string opName = b["operation"].get<std::string>();
    const ClassInfo* info = registry_.find(cls);
    if (!info) {
      ctx_.fail(path, bf + ".class", "unknown behaviour class '" + cls + "'");
      return;
    }
    // The class must sit on the target itself; its children and parents are not searched. A target
    // that was found implies that "target" is a string, so the conversion in the message cannot
    // throw.
    if (target && !hasComponent(*target, cls))
      ctx_.fail(path, bf + ".target", "object '" + b["target"].get<std::string>() + "' has no " + cls);
    const OperationInfo* op = info->operation(opName);
    if (!op) {
      ctx_.fail(path, bf + ".operation", cls + " has no operation '" + opName + "'");
      return;
    }
    bindingArgument(path, bf, b, cls + "." + opName, op->arg);
  }

  // Compares the argument given with the one the operation takes. A faulty int or string is
  // reported first and the comparison still runs, so one binding can produce two lines.
  void bindingArgument(const std::string& path, const std::string& bf, const json& b,
                       const std::string& operation, ArgKind takes) const {
    const bool hasInt = b.contains("int"), hasString = b.contains("string");
    // The range test matters because the builder reads this value straight into an int.
    if (hasInt && !isIntValue(b["int"]))
      ctx_.fail(path, bf + ".int",
                "expected an integer from -2147483648 to 2147483647, found " + b["int"].dump());
    if (hasString && !b["string"].is_string()) ctx_.fail(path, bf + ".string", "expected a string");
    // An int hides a string when both are given, the same choice the builder makes.
    const ArgKind given = hasInt ? ArgKind::Int : hasString ? ArgKind::String : ArgKind::None;
    // An int also serves an operation that takes a float: "int": 3 passes there. No argument at
    // all counts as None and is refused for such an operation.
    if (given == takes || (takes == ArgKind::Float && hasInt)) return;
    ctx_.fail(path, bf, operation + " takes " + argumentName(takes));
  }

  static std::string argumentName(ArgKind kind) {
    switch (kind) {
      case ArgKind::None:
        return "no argument";
      case ArgKind::Int:
        return "an int argument";
      case ArgKind::Float:
        return "a number argument";
      default:
        return "a string argument";
    }
  }

  const SceneLibrary& library_;
  const SceneDef& def_;
  Ctx ctx_;
  const ClassRegistry& registry_;
};

}  // namespace

// Adds its faults to the list and returns nothing, so a caller has to compare the list's size
// before and after.
void SceneLibrary::check(const SceneDef& def, std::vector<std::string>& errors) const {
  SceneChecker(*this, def, errors).run();
}

// Can be called again, since it empties every table first. False means that at least one fault was
// logged, but the entries and templates that passed stay in the library and can be used.
bool SceneLibrary::open(const fs::path& assetsDir) {
  assetsDir_ = assetsDir;
  buildList_.clear();
  templates_.clear();
  unusableTemplates_.clear();
  scenes_.clear();
  clips_.clear();
  std::vector<std::string> errors;
  const fs::path indexFile = assetsDir / "scenes" / "index.json";
  // The context refers to a temporary string, which lives as long as ctx only because Ctx is an
  // aggregate initialized with braces. Giving Ctx a constructor would leave that reference
  // dangling.
  Ctx ctx{indexFile.string(), errors};

  // The files of a folder, in name order; a folder that cannot be read is an empty one.
  auto filesIn = [](const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms do not throw. If a step fails part way, the loop ends and the files
    // found so far are kept.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      files.push_back(it->path());
    // Directory order is unspecified; sorting makes the load order and the order of logged faults
    // the same on each run.
    std::sort(files.begin(), files.end());
    return files;
  };
  // Clips are collected before templates are checked, because a clip field in a template is looked
  // up in this set.
  for (const fs::path& p : filesIn(assetsDir / "sounds"))
    if (p.extension() == ".wav") clips_.insert(p.stem().string());

  json j;
  if (readJsonFile(indexFile, ctx, j)) {
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
      ctx.fail("", "scenes", "the build list needs a \"scenes\" array");
    } else {
      // As in scene files, a field the game does not read is refused rather than ignored.
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "scenes") ctx.fail("", it.key(), "unknown build list field");
      int i = 0;
      for (const json& s : j["scenes"]) {
        // The counter moves on before any entry is refused, so the number in a message is the
        // entry's position in the file, from 0.
        const std::string field = "scenes[" + std::to_string(i++) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
            !s["file"].is_string()) {
          ctx.fail("", field, "each entry needs a string \"name\" and \"file\"");
          continue;
        }
        bool unknown = false;
        for (auto it = s.begin(); it != s.end(); ++it) {
          if (it.key() == "name" || it.key() == "file") continue;
          ctx.fail("", field + "." + it.key(), "unknown field of a build list entry");
          unknown = true;
        }
        if (unknown) continue;
        const std::string file = s["file"].get<std::string>();
        // Normalizing folds inner ".." parts before the test: "a/../b.json" becomes "b.json" and
        // passes, while "a/../../b.json" becomes "../b.json" and is refused. This compares text
        // only and does not look at the disk.
        const fs::path rel = fs::path(file).lexically_normal();
        if (file.empty() || rel.has_root_name() || rel.has_root_directory() || rel.empty() ||
            *rel.begin() == "..") {
          ctx.fail("", field + ".file", "'" + file + "' is not a file inside the assets folder");
          continue;
        }
        buildList_.push_back({s["name"].get<std::string>(), file});
      }
    }
  }

  // Templates first (they may name each other), then check them all. A template that fails its
  // check is taken out of the library: scenes that name it fail their check, and a clone of it is
  // refused.
  for (const fs::path& p : filesIn(assetsDir / "templates")) {
    if (p.extension() != ".json") continue;
    // A file that could not be read is remembered by its stem, which lets a refused clone report a
    // failed check rather than an unknown name.
    if (auto def = readFile(p, true, errors))
      templates_[def->name] = def;
    else
      unusableTemplates_.insert(p.stem().string());
  }
  // The iterator advances in only one of the two branches, because erase already returns the next
  // element.
  for (auto it = templates_.begin(); it != templates_.end();) {
    const size_t before = errors.size();
    check(*it->second, errors);
    if (errors.size() == before) {
      ++it;
      continue;
    }
    // The name is copied out before the erase, which destroys the key it comes from.
    unusableTemplates_.insert(it->first);
    it = templates_.erase(it);
  }
  for (const auto& line : errors) Log::error(line);
  return errors.empty();
}

bool SceneLibrary::isUnusableTemplate(std::string_view name) const {
  return unusableTemplates_.count(name) > 0;
}

// The index counts accepted entries only. If the first of three entries was refused, the second
// has index 0. When a name occurs twice the first entry is used, and -1 means that there is none.
int SceneLibrary::buildIndex(std::string_view sceneName) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == sceneName) return static_cast<int>(i);
  return -1;
}

// Reads and checks a scene on first request, then returns the cached definition. A failure is not
// cached, so the next request reads the file again and logs its faults again. The shared pointer
// keeps a definition alive for its holder even after open has cleared the cache.
std::shared_ptr<const SceneDef> SceneLibrary::scene(std::string_view name) {
  if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
  const int index = buildIndex(name);
  if (index < 0) {
    Log::error("scene: no scene named '" + std::string(name) + "' in the build list");
    return nullptr;
  }
  std::vector<std::string> errors;
  auto def = readFile(assetsDir_ / buildList_[index].file, false, errors);
  if (def) {
    // The build list decides the name, whatever the file says, so the cache key and the
    // definition's name agree.
    def->name = std::string(name);
    check(*def, errors);
  }
  for (const auto& line : errors) Log::error(line);
  if (!errors.empty()) return nullptr;
  scenes_[std::string(name)] = def;
  return def;
}

// The pointer is borrowed from the library's table and must not be kept across another call of
// open, which clears that table.
const SceneDef* SceneLibrary::findTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

bool SceneLibrary::hasClip(std::string_view name) const { return clips_.count(name) > 0; }

// Returns false with both sizes 0 on any failure, since they are cleared before the first test.
// Only the head of the file is read and no pixels are decoded, so true does not mean that the rest
// of the picture is sound.
bool SceneLibrary::pictureSize(std::string_view name, int& width, int& height) const {
  width = height = 0;
  // The name becomes part of a file path, so a slash or ".." is refused to keep the lookup inside
  // the textures folder.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
    return false;
  // The size sits in the PNG header: the signature, then the IHDR chunk's width and height.
  std::vector<std::uint8_t> head;
  std::string why;
  // The 24 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk type, 4 of width and 4
  // of height. That puts the type at offset 12, the width at 16 and the height at 20.
  if (readFileHead(assetsDir_ / "textures" / (std::string(name) + ".png"), 24, head, why) !=
          ReadFault::None ||
      head.size() < 24)
    return false;
  const std::uint8_t* h = head.data();
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (h[i] != sig[i]) return false;
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
  // PNG stores its numbers with the highest byte first: 0, 0, 1, 0 reads as 256. Each byte is
  // widened to 32 unsigned bits before the shift, because a high byte of 0x80 or more would
  // otherwise run into the sign bit of an int.
  auto be32 = [&](int at) {
    return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) |
           std::uint32_t{h[at + 3]};
  };
  const std::uint32_t w = be32(16), hh = be32(20);
  // Accepts 1 to 65536 on each side, which also means that the conversion to int below cannot
  // overflow.
  if (w == 0 || hh == 0 || w > 1u << 16 || hh > 1u << 16) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(hh);
  return true;
}

// Only puts the path together; whether the clip exists is for hasClip to say.
fs::path SceneLibrary::clipPath(std::string_view name) const {
  return assetsDir_ / "sounds" / (std::string(name) + ".wav");
}

}  // namespace engine
