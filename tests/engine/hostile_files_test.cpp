// The engine's readers of outside files (the settings, scene and template files, the build list,
// scenarios, the pictures' headers) given what is not a small regular file, or a settings file that
// contradicts itself: each is refused at once, naming the file and why, and the game goes on.
#include "support/hostile_files.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/scene_files.h"
#include "engine/settings.h"
#include "scenario/scenario_runner.h"
#include "support/test_world.h"

using testing_support::HostileFile;
using testing_support::returnsPromptly;
using testing_support::TestWorld;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

const char* whyRefused(const std::string& kind) {
  if (kind == "folder") return "is a folder, not a file";
  if (kind == "fifo") return "is a FIFO, not a regular file";
  if (kind == "device") return "is a device, not a regular file";
  return "is 3221225472 bytes, more than";
}

std::string allLog() {
  std::string all;
  for (const auto& l : engine::Log::lines()) all += l.substr(0, 300) + "\n";
  return all;
}

TEST(HostileFiles, FileReaderTakesOnlyRegularFilesWithinTheirLimit) {
  const fs::path dir = testing_support::freshTempDir("file-read");
  const auto files = testing_support::makeHostileFiles(dir, "x.json");
  ASSERT_EQ(files.size(), 4u) << "the sparse file could not be made";
  for (const HostileFile& f : files) {
    SCOPED_TRACE(f.what);
    std::string text, why;
    engine::ReadFault fault = engine::ReadFault::None;
    EXPECT_TRUE(
        returnsPromptly([&] { fault = engine::readWholeFile(f.path, engine::kSceneFileLimit, text, why); },
                        testing_support::fifoIn(files)));
    EXPECT_NE(fault, engine::ReadFault::None);
    EXPECT_TRUE(text.empty());
    EXPECT_NE(why.find(whyRefused(f.what)), std::string::npos) << why;
  }
  // The limit is exact: a file of the most bytes its kind may hold is read whole, one more is not.
  const engine::FileLimit tiny{"a test file", 5};
  writeFile(dir / "five", "12345");
  writeFile(dir / "six", "123456");
  std::vector<std::uint8_t> bytes;
  std::string why;
  EXPECT_EQ(engine::readWholeFile(dir / "five", tiny, bytes, why), engine::ReadFault::None);
  EXPECT_EQ(bytes.size(), 5u);
  EXPECT_EQ(engine::readWholeFile(dir / "six", tiny, bytes, why), engine::ReadFault::TooLarge);
  EXPECT_EQ(why, "is 6 bytes, more than a test file may hold (5)");
  EXPECT_EQ(engine::readWholeFile(dir / "none", tiny, bytes, why), engine::ReadFault::Missing);
  fs::remove_all(dir);
}

TEST(HostileFiles, SettingsSceneScenarioAndPictureReadersRefuseSpecialFilesByName) {
  engine::Log::setEcho(false);
  const fs::path dir = testing_support::freshTempDir("hostile-readers");
  const auto files = testing_support::makeHostileFiles(dir, "settings.json");
  ASSERT_EQ(files.size(), 4u);
  TestWorld w{{.physics = false}};
  for (const HostileFile& f : files) {
    SCOPED_TRACE(f.what);
    const std::string name = f.path.string();
    engine::Log::clear();
    engine::Settings settings;
    EXPECT_TRUE(returnsPromptly([&] { settings.load(name); }, testing_support::fifoIn(files)));
    EXPECT_TRUE(engine::Log::contains("settings: " + name + ": " + whyRefused(f.what))) << allLog();

    std::vector<std::string> errors;
    EXPECT_TRUE(returnsPromptly([&] { (void)w.engine().library().readFile(f.path, false, errors); },
                                testing_support::fifoIn(files)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scene: " + name + ": " + whyRefused(f.what)), std::string::npos) << errors[0];

    std::ostringstream out;
    scenario::ScenarioRunner runner(w.engine(), 1.0f / 60, out);
    scenario::ScenarioResult result;
    EXPECT_TRUE(returnsPromptly([&] { result = runner.runFile(name); }, testing_support::fifoIn(files)));
    EXPECT_TRUE(result.malformed);
    EXPECT_NE(out.str().find("cannot read '" + name + "': it " + whyRefused(f.what)), std::string::npos)
        << out.str();
  }
  fs::remove_all(dir);
}

TEST(HostileFiles, APictureHeaderIsNotLookedForInAFifo) {
  const fs::path assets = testing_support::freshTempDir("hostile-picture");
  writeFile(assets / "scenes/index.json", R"({"scenes": []})");
  fs::create_directories(assets / "textures");
  ::mkfifo((assets / "textures/logo.png").c_str(), 0600);
  TestWorld w{{.physics = false, .assetsDir = assets}};
  int width = -1, height = -1;
  bool found = true;
  EXPECT_TRUE(returnsPromptly([&] { found = w.engine().library().pictureSize("logo", width, height); },
                              assets / "textures/logo.png"));
  EXPECT_FALSE(found);
  EXPECT_EQ(width, 0);
  fs::remove_all(assets);
}

// A key given twice, a NUL byte (the JSON library stops at one) and a field nobody reads would each let
// a file say two things or carry what nobody checked: refused as the scene files refuse them.
TEST(HostileFiles, SettingsAndBuildListThatContradictThemselvesAreRefused) {
  engine::Log::setEcho(false);
  const fs::path dir = testing_support::freshTempDir("contradictions");
  struct Case {
    std::string text;
    const char* message;
  };
  const Case settingsCases[] = {
      {R"x({"storePageUrl": "https://a.example", "storePageUrl": "javascript:alert(1)"})x",
       "key 'storePageUrl': the key is given twice"},
      {std::string(R"({"storePageUrl": "https://a.example"})") + std::string(3, '\0') + "junk",
       "holds a NUL byte at byte 37"},
  };
  for (const Case& c : settingsCases) {
    SCOPED_TRACE(c.message);
    engine::Log::clear();
    writeFile(dir / "settings.json", c.text);
    engine::Settings settings;
    settings.load((dir / "settings.json").string());
    EXPECT_TRUE(engine::Log::contains((dir / "settings.json").string() + ": " + c.message)) << allLog();
    EXPECT_EQ(settings.text("storePageUrl"), "") << "nothing of a self-contradicting file is kept";
  }

  const Case indexCases[] = {
      {R"({"scenes": [{"name": "Two", "file": "scenes/two.json"}], "scene": []})",
       "index.json, field 'scene': unknown build list field"},
      {R"({"scenes": [{"name": "Two", "file": "scenes/two.json", "index": 3}]})",
       "index.json, field 'scenes[0].index': unknown field of a build list entry"},
      {R"({"scenes": [{"name": "Two", "file": "scenes/two.json", "file": "scenes/other.json"}]})",
       "index.json: object 'Two', field 'file': the key is given twice"},
      {std::string(R"({"scenes": [{"name": "Two", "file": "scenes/two.json"}]})") + '\0',
       "index.json: holds a NUL byte"},
  };
  writeFile(dir / "scenes/two.json", R"({"objects": []})");
  TestWorld w{{.physics = false}};
  for (const Case& c : indexCases) {
    SCOPED_TRACE(c.message);
    writeFile(dir / "scenes/index.json", c.text);
    engine::Log::clear();
    engine::Engine fresh({&w.store(), nullptr, nullptr, dir, 1});
    EXPECT_TRUE(engine::Log::contains(c.message)) << allLog();
  }
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A click whose sound file is broken or far too large is tried once: playing it again, or in the next
// scene, neither reads the file again nor logs again.
TEST(HostileFiles, ASoundThatFailedToLoadIsNotTriedAgain) {
  engine::Log::setEcho(false);
  const fs::path assets = testing_support::freshTempDir("hostile-sound");
  writeFile(assets / "scenes/index.json", R"({"scenes": [{"name": "One", "file": "scenes/one.json"}]})");
  writeFile(assets / "scenes/one.json", R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource"}]}]})");
  writeFile(assets / "sounds/click.wav", "not a sound");
  TestWorld w{{.physics = false, .audio = true, .assetsDir = assets}};
  engine::Log::clear();
  for (int scene = 0; scene < 2; ++scene) {
    ASSERT_TRUE(w.engine().loadSceneNow("One"));
    for (int i = 0; i < 3; ++i) {
      w.engine().findByPath("Speaker")->component<engine::AudioSource>()->playOneShot("click", 1.0f);
      // The file changes under the game: it is still not read again.
      writeFile(assets / "sounds/click.wav", "still not a sound " + std::to_string(i));
      w.frames(1);
    }
  }
  int warnings = 0;
  for (const auto& l : engine::Log::lines())
    warnings += l.find("cannot load clip 'click'") != std::string::npos;
  EXPECT_EQ(warnings, 1) << allLog();
  fs::remove_all(assets);
}

}  // namespace
