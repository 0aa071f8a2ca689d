// Scene, template and build-list files written to break the loader: each is refused with the file,
// the object and the field named, and the game goes on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log.h"
#include "engine/scene_files.h"
#include "support/test_world.h"
#include "test_behaviours.h"

using testing_support::TestWorld;
namespace fs = std::filesystem;

// Throws from its constructor while `armed`: a clone that fails half-way through building.
class ThrowsWhenBuilt : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(ThrowsWhenBuilt)
 public:
  // Static because the engine builds the instances itself, so a test has no object to set this on
  // beforehand. It outlives any one test, so whoever sets it must clear it again straight after
  // the clone that should fail.
  static inline bool armed = false;
  ThrowsWhenBuilt() {
    if (armed) throw std::runtime_error("built while armed");
  }
};
void ThrowsWhenBuilt::describe(engine::ClassDescription<ThrowsWhenBuilt>&) {}
KORVALEN_REGISTER(ThrowsWhenBuilt);

namespace {

using testing_support::writeFile;

// Used to make values nested to a chosen depth: repeat("[", 65) followed by repeat("]", 65) is an
// array 65 levels deep. A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// `levels` objects, each the only child of the one before: "L0/L1/...".
std::string nestedObjects(int levels) {
  // The two halves grow in step, so the text is well-formed at any depth. Two levels give
  // [{"name": "L0", "children": [{"name": "L1", "children": []}]}], and zero levels give an empty
  // array.
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    close += "]}";
  }
  return "[" + open + close + "]";
}

// Calling back() on an empty list is undefined, so an empty log gives an empty string.
std::string lastLog() { return engine::Log::lines().empty() ? "" : engine::Log::lines().back(); }

// The smallest folder an engine can start from here: one build list entry, "Two", whose scene has
// no objects. Tests overwrite one of these files or add templates, so whatever is refused comes
// from what they wrote.
fs::path minimalAssets() {
  const fs::path dir = testing_support::freshTempDir("hostile");
  writeFile(dir / "scenes/index.json", R"({"scenes": [{"name": "Two", "file": "scenes/two.json"}]})");
  writeFile(dir / "scenes/two.json", R"({"objects": []})");
  return dir;
}

TEST(HostileSceneFiles, ScenesAreRefusedWithFileObjectAndField) {
  struct Case {
    std::string objects;
    // Part of the expected log line. The file name is left out because it is checked separately
    // for every case.
    const char* message;
  };
  // Neighbouring cases fail at different stages. 1e400 is beyond a double and is refused as a
  // number, while 1e39 fits a double but not a float, so the field refuses it instead. 4294967301
  // is 2^32 + 5 and would pass as 5 if it were cut to 32 bits. An array 65 levels deep breaks the
  // limit of 64 for a field's value; a million levels meets the limit of 1024 first, which names
  // the field without its component. At 15000 nested objects the path in the message is shortened
  // with "...".
  const Case cases[] = {
      {R"([{"name": "A", "position": [1e400, 0, 0]}])",
       "object 'A', field 'position': a number beyond the range"},
      {R"([{"name": "A", "components": [{"type": "HookRecorder", "value": -1e400}]}])",
       "object 'A', field 'value': a number beyond the range"},
      {R"([{"name": "A", "position": [1e39, 0, 0]}])",
       "object 'A', field 'position': expected an array of three"},
      {R"([{"name": "A", "scale": [1, 1]}])", "object 'A', field 'scale': expected an array of three"},
      {R"([{"name": "A", "components": [{"type": "HookRecorder", "value": 1, "value": 2}]}])",
       "object 'A', field 'value': the key is given twice"},
      {R"([{"name": "A", "active": true, "active": false}])",
       "object 'A', field 'active': the key is given twice"},
      {R"([{"name": "R", "components": [{"type": "Renderer", "color": [1]}]}])",
       "object 'R', field 'Renderer.color': expected an array of three or four numbers"},
      {R"([{"name": "R", "components": [{"type": "Renderer", "color": [1, 1, 1, 1, 1]}]}])",
       "object 'R', field 'Renderer.color': expected an array of three or four numbers"},
      {R"([{"name": "B", "components": [{"type": "HookRecorder"}, {"type": "Button", "onClick": [
          {"target": "B", "class": "HookRecorder", "operation": "Set", "int": 4294967301}]}]}])",
       "object 'B', field 'Button.onClick[0].int': expected an integer from -2147483648"},
      {R"([{"name": "S", "components": [{"type": "SplashScreen", "splashType": 2}]}])",
       "object 'S', field 'SplashScreen.splashType': expected one of \"LoadNextLevelThenFadeOut\" (0), "
       "\"FadeOutThenLoadNextLevel\" (1), found a number out of range (2)"},
      {R"([{"name": "S", "components": [{"type": "SplashScreen", "logoPositioning": "Centred"}]}])",
       "field 'SplashScreen.logoPositioning': expected one of \"Centered\" (0), \"Stretched\" (1), found "
       "\"Centred\""},
      {nestedObjects(257), "field 'children': objects nest deeper than 256 levels"},
      {nestedObjects(15000), "object 'L0/L1/L2/.../L"},
      {R"([{"name": "V", "components": [{"type": "HookRecorder", "label": )" + repeat("[", 65) +
           repeat("]", 65) + "}]}]",
       "object 'V', field 'HookRecorder.label': the value nests deeper than 64 levels"},
      {R"([{"name": "V", "components": [{"type": "HookRecorder", "label": )" + repeat("[", 1000000) +
           repeat("]", 1000000) + "}]}]",
       "object 'V', field 'label': nested deeper than 1024 levels"},
  };
  const fs::path assets = minimalAssets();
  TestWorld w{{.physics = false, .assetsDir = assets}};
  for (const Case& c : cases) {
    // The build list stays valid throughout; just the scene it points to is replaced, and this
    // must happen before the engine below loads it.
    writeFile(assets / "scenes/two.json", R"({"objects": )" + c.objects + "}");
    // Without this, a message left by an earlier case with the same wording could satisfy the
    // checks below.
    engine::Log::clear();
    // Each case gets its own engine, so no state carries over from the last one. It borrows the
    // store of `w`, which therefore has to outlive it.
    engine::Engine fresh({&w.store(), nullptr, nullptr, assets, 1});
    // The text is cut because one case holds two million brackets.
    EXPECT_FALSE(fresh.loadSceneNow("Two")) << c.objects.substr(0, 200);
    // The lambda is called on the spot, and googletest evaluates the streamed part just when the
    // check fails, so passing cases don't pay for joining the log.
    EXPECT_TRUE(engine::Log::contains(c.message)) << "wanted: " << c.message << "\nlog: " << [] {
      std::string all;
      for (const auto& l : engine::Log::lines()) all += l.substr(0, 300) + "\n";
      return all;
    }();
    EXPECT_TRUE(engine::Log::contains("two.json")) << "the file is named";
  }
}

TEST(HostileSceneFiles, TheDeepestAllowedObjectTreeLoads) {
  const fs::path assets = minimalAssets();
  // 256 is the accepted side of the limit; the case with 257 levels in the test above is the
  // refused side. Changing the limit means changing both.
  writeFile(assets / "scenes/two.json", R"({"objects": )" + nestedObjects(256) + R"(, "name": "Two"})");
  TestWorld w{{.physics = false, .assetsDir = assets}};
  ASSERT_TRUE(w.engine().loadSceneNow("Two")) << lastLog();
  // Finding an object by its path shows the tree was really built, not merely let through by the
  // check.
  EXPECT_NE(w.engine().findByPath("L0/L1/L2"), nullptr);
}

// The check walks a definition made in code, which no reader has bounded, no deeper than a file may
// nest: past that it names the field instead of going on down.
TEST(HostileSceneFiles, TheCheckStopsAtTheDeepestAllowedTree) {
  TestWorld w{{.physics = false, .assetsDir = minimalAssets()}};
  // The last depth allowed, then one far past it.
  for (int levels : {256, 1000}) {
    engine::SceneDef def;
    def.file = "made.json";
    // `o` follows the newest object down the tree. Each list receives a single element, so no
    // later emplace_back moves the object `o` points to.
    engine::ObjectDef* o = &def.roots.emplace_back();
    o->name = "L0";
    // Starts at 1 because the root L0 already counts as a level: 256 levels are L0 to L255.
    for (int i = 1; i < levels; ++i) {
      o = &o->children.emplace_back();
      o->name = "L" + std::to_string(i);
    }
    std::vector<std::string> errors;
    w.engine().library().check(def, errors);
    if (levels == 256) {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      // One error, not one for each of the 744 levels below the limit, shows that the walk stopped
      // there. It is an ASSERT because the lines after it read errors[0].
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find("field 'children': objects nest deeper than 256 levels"), std::string::npos)
          << errors[0];
      // With no file on disk, the name in the message comes from def.file.
      EXPECT_NE(errors[0].find("made.json: object 'L0/L1/"), std::string::npos) << errors[0];
    }
  }
}

TEST(HostileSceneFiles, BuildListEntriesOutsideTheAssetsFolderOrNotFilesAreRefused) {
  struct Case {
    const char* file;
    const char* message;
  };
  // The first three paths lead out of the assets folder: an absolute one, one that climbs at once,
  // and one that enters "scenes" and then climbs two levels, ending one above the start. The empty
  // path gets the same message. The last two stay inside but name folders, so they are refused for
  // another reason.
  const Case cases[] = {
      {"/etc/hostname", "field 'scenes[0].file': '/etc/hostname' is not a file inside the assets folder"},
      {"../x.json", "field 'scenes[0].file': '../x.json' is not a file inside the assets folder"},
      {"scenes/../../x.json", "is not a file inside the assets folder"},
      {"", "is not a file inside the assets folder"},
      {".", "is a folder, not a file"},
      {"scenes", "is a folder, not a file"},
  };
  const fs::path assets = minimalAssets();
  TestWorld w{{.physics = false, .assetsDir = assets}};
  for (const Case& c : cases) {
    writeFile(assets / "scenes/index.json",
              std::string(R"({"scenes": [{"name": "Odd", "file": ")") + c.file + R"("}]})");
    engine::Log::clear();
    engine::Engine fresh({&w.store(), nullptr, nullptr, assets, 1});
    // The load is tried before the log is read, so a refusal counts whether it is logged when the
    // build list is read or when the scene is asked for.
    EXPECT_FALSE(fresh.loadSceneNow("Odd")) << c.file;
    EXPECT_TRUE(engine::Log::contains(c.message)) << "wanted: " << c.message << "\nlog: " << lastLog();
  }
  // Here the entry's name and file are good and the bad number sits in an extra field. No scene is
  // loaded: building the engine is enough to have the message logged.
  writeFile(assets / "scenes/index.json",
            R"({"scenes": [{"name": "Two", "file": "scenes/two.json", "x": 1e400}]})");
  engine::Log::clear();
  engine::Engine fresh({&w.store(), nullptr, nullptr, assets, 1});
  EXPECT_TRUE(engine::Log::contains("index.json: object 'Two', field 'x': a number beyond the range"))
      << lastLog();
}

// Templates are read at start-up: a broken one is logged there, and any later clone of it is refused
// while the good templates go on working.
TEST(HostileSceneFiles, TemplatesThatFailTheirCheckCannotBeCloned) {
  const fs::path assets = minimalAssets();
  writeFile(assets / "templates/Good.json",
            R"({"root": {"name": "Good", "components": [{"type": "HookRecorder"}]}})");
  writeFile(assets / "templates/WrongType.json",
            R"({"root": {"name": "W", "components": [{"type": "HookRecorder", "value": "seven"}]}})");
  writeFile(assets / "templates/ShortColour.json",
            R"({"root": {"name": "S", "components": [{"type": "Renderer", "color": [1]}]}})");
  writeFile(assets / "templates/HugeNumber.json", R"({"root": {"name": "H", "position": [0, 1e400, 0]}})");
  writeFile(assets / "templates/Twice.json", R"({"root": {"name": "T"}, "root": {"name": "U"}})");
  // A folder whose name ends like a template file, to show that it is reported rather than passed
  // over in silence.
  fs::create_directories(assets / "templates/Folder.json");
  engine::Log::setEcho(false);
  // Has to come before the world is built: the messages looked for below are logged during its
  // construction, and clearing later would erase them.
  engine::Log::clear();
  TestWorld w{{.physics = false, .assetsDir = assets}};
  for (const char* named : {"WrongType.json: object 'W', field 'HookRecorder.value'",
                            "ShortColour.json: object 'S', field 'Renderer.color'",
                            "HugeNumber.json: object 'H', field 'position': a number beyond",
                            "Twice.json, field 'root': the key is given twice", "Folder.json: is a folder"})
    EXPECT_TRUE(engine::Log::contains(named)) << named << "\n"
                                              << [] {
                                                   std::string all;
                                                   for (const auto& l : engine::Log::lines()) all += l + "\n";
                                                   return all;
                                                 }();
  ASSERT_TRUE(w.engine().loadSceneNow("Two"));
  for (const char* name : {"WrongType", "ShortColour", "HugeNumber", "Twice"}) {
    // Cleared for each name so that the message found below was logged by this clone and not at
    // start-up.
    engine::Log::clear();
    EXPECT_FALSE(w.engine().clone(name, {0, 0, 0}, engine::Quat{1, 0, 0, 0})) << name;
    EXPECT_TRUE(engine::Log::contains(std::string("template '") + name + "' failed its check")) << lastLog();
  }
  w.frames(1);
  EXPECT_TRUE(w.engine().clone("Good", {0, 0, 0}, engine::Quat{1, 0, 0, 0}));
}

// A spawner that keeps asking for a broken template would log the same line thousands of times: it is
// said once per template, and the rest are counted and said in one line when the scene changes.
TEST(HostileSceneFiles, ARefusedTemplateIsLoggedOnceAndTheRestCounted) {
  const fs::path assets = minimalAssets();
  writeFile(assets / "templates/WrongType.json",
            R"({"root": {"name": "W", "components": [{"type": "HookRecorder", "value": "seven"}]}})");
  engine::Log::setEcho(false);
  TestWorld w{{.physics = false, .assetsDir = assets}};
  ASSERT_TRUE(w.engine().loadSceneNow("Two"));
  engine::Log::clear();
  // Counts log lines that hold the text, so a line holding it twice still counts once.
  auto countOf = [](const std::string& text) {
    int n = 0;
    for (const auto& l : engine::Log::lines()) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  };
  // The two names alternate, so merely dropping a line equal to the previous one would not pass:
  // what has been said must be remembered per template. One name has a broken file and the other
  // has none.
  for (int i = 0; i < 500; ++i) {
    EXPECT_FALSE(w.engine().clone("WrongType", {0, 0, 0}, engine::Quat{1, 0, 0, 0}));
    EXPECT_FALSE(w.engine().clone("Nowhere", {0, 0, 0}, engine::Quat{1, 0, 0, 0}));
  }
  EXPECT_EQ(countOf("template 'WrongType' failed its check and cannot be cloned"), 1);
  EXPECT_EQ(countOf("no template named 'Nowhere' to clone"), 1);
  // This tally takes in every refusal, the logged one too. The summary leaves that one out: 500 -
  // 1 = 499.
  EXPECT_EQ(w.engine().refusedClones("WrongType"), 500);
  EXPECT_EQ(w.engine().refusedClones("Nowhere"), 500);
  // Loading the same scene again counts as a scene change and brings out the summary lines.
  ASSERT_TRUE(w.engine().loadSceneNow("Two"));
  EXPECT_EQ(countOf("scene: 499 more clones of template 'WrongType' were refused"), 1);
  EXPECT_EQ(countOf("scene: 499 more clones of template 'Nowhere' were refused"), 1);
  ASSERT_TRUE(w.engine().loadSceneNow("Two"));
  // Two is one summary line per template from the first reload. Had the tallies survived it, the
  // second reload would have made this four.
  EXPECT_EQ(countOf("more clones of template"), 2) << "nothing new to say";
}

TEST(HostileSceneFiles, AFailedCloneLeavesLaterClonesActive) {
  const fs::path assets = minimalAssets();
  // The throwing component sits on a child, so the failure comes inside the tree rather than at
  // its root.
  writeFile(
      assets / "templates/Thrower.json",
      R"({"root": {"name": "Thrower", "children": [{"name": "Part", "components": [{"type": "ThrowsWhenBuilt"}]}]}})");
  writeFile(assets / "templates/Plain.json",
            R"({"root": {"name": "Plain", "components": [{"type": "HookRecorder"}]}})");
  TestWorld w{{.physics = false, .assetsDir = assets}};
  ASSERT_TRUE(w.engine().loadSceneNow("Two"));
  // Taken after the scene has loaded, so the comparison below covers just what the failed clone
  // left behind.
  const std::size_t objectsBefore = w.engine().objectCount();
  ThrowsWhenBuilt::armed = true;
  engine::ObjectRef failed;
  // The exception must not leave clone: the caller gets an empty reference, and the exception's
  // text goes to the log.
  EXPECT_NO_THROW(failed = w.engine().clone("Thrower", {0, 0, 0}, engine::Quat{1, 0, 0, 0}));
  ThrowsWhenBuilt::armed = false;
  EXPECT_FALSE(failed);
  EXPECT_TRUE(engine::Log::contains("cloning template 'Thrower' failed: built while armed"));
  // The count is compared after a frame, since destroyed objects remain until the frame ends.
  w.frames(1);
  EXPECT_EQ(w.engine().objectCount(), objectsBefore) << "what was built of the failed clone is gone";
  const engine::ObjectRef plain = w.engine().clone("Plain", {0, 0, 0}, engine::Quat{1, 0, 0, 0});
  ASSERT_NE(w.engine().resolve(plain), nullptr);
  // A build broken off half-way must not leave the engine in a state where later clones come out
  // inactive.
  EXPECT_TRUE(w.engine().resolve(plain)->activeInHierarchy());
}

}  // namespace
