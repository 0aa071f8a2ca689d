// Scene and template files: JSON object trees read into definitions and checked before anything is
// built from them. A check failure names the file, the object path and the field.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/scene_object.h"

namespace engine {

struct ComponentDef {
  std::string type;  // an engine component ("RigidBody", "BoxCollider", ...) or a behaviour class
  bool enabled = true;
  nlohmann::json data;  // the component's fields as written in the file
};

struct ObjectDef {
  std::string name;
  std::string tag = kUntagged;
  bool active = true;
  bool keep = false;  // kept across scene loads
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};  // Euler degrees
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDef> components;
  std::vector<ObjectDef> children;
};

struct SceneDef {
  std::string name;
  std::string file;
  bool isTemplate = false;
  std::vector<ObjectDef> roots;  // a template has exactly one
};

struct SceneListEntry {
  std::string name;
  std::string file;  // relative to the assets folder
};

// Everything under the assets folder that scenes can name: the build list, templates and clips.
class SceneLibrary {
 public:
  // Reads the build list and every template; false (with errors logged) when any is broken.
  bool open(const std::filesystem::path& assetsDir);

  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  const std::vector<SceneListEntry>& buildList() const { return buildList_; }
  int buildIndex(std::string_view sceneName) const;

  // Reads and checks one scene by name; nullptr (errors logged) when it is missing or broken.
  std::shared_ptr<const SceneDef> scene(std::string_view name);
  const SceneDef* findTemplate(std::string_view name) const;
  // A template file that is in the folder but failed to read or check (and so cannot be cloned).
  bool isUnusableTemplate(std::string_view name) const;
  bool hasClip(std::string_view name) const;
  std::filesystem::path clipPath(std::string_view name) const;
  // The pixel size of a picture (textures/NAME.png); false (and 0 x 0) when there is no such picture.
  bool pictureSize(std::string_view name, int& width, int& height) const;

  // Parses and checks a file; used by open() and scene(), and by tests on broken files.
  std::shared_ptr<SceneDef> readFile(const std::filesystem::path& file, bool isTemplate,
                                     std::vector<std::string>& errors) const;
  // Checks definitions against the class registry, the templates and the clips.
  void check(const SceneDef& def, std::vector<std::string>& errors) const;

 private:
  std::filesystem::path assetsDir_;
  std::vector<SceneListEntry> buildList_;
  std::map<std::string, std::shared_ptr<SceneDef>, std::less<>> templates_;
  std::set<std::string, std::less<>> unusableTemplates_;
  std::map<std::string, std::shared_ptr<const SceneDef>, std::less<>> scenes_;
  std::set<std::string, std::less<>> clips_;
};

// Resolves a reference path inside a definition tree: scene paths start at a root's name; template
// paths are relative to the template's root, "." naming the root itself.
const ObjectDef* findDef(const SceneDef& def, std::string_view path);

}  // namespace engine
