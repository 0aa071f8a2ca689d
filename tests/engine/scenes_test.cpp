/*
 * Writes a small game's JSON to a temporary directory, runs it in a test world, and checks scene
 * loads, template cloning, button clicks and the errors that bad scene data logs. HookRecorder
 * behaviours named in that JSON supply the evidence: button bindings call their operations, and
 * the tests read back the value or the shared static journal. Many loads take effect only as a
 * frame ends, so the checks are placed before and after calls to frames. The last test overwrites
 * a scene file and loads it in separate engines, reading results from the engine's log.
 */
#include <gtest/gtest.h>

#include "engine/log.h"
#include "support/test_world.h"
#include "test_behaviours.h"

using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

using testing_support::writeFile;

// A tiny game: two scenes, a template with an inner reference, and buttons.
class Scenes : public ::testing::Test {
 protected:
  // Runs as a member initialiser, once per test, because gtest builds a new fixture object for
  // each one. A test may therefore rewrite these files, as the broken-bindings test does with
  // two.json, and the next test still starts from the full set.
  static fs::path makeAssets() {
    const fs::path dir = testing_support::freshTempDir("assets");
    // The order in this list gives the build index: One is 0 and Two is 1, which is what
    // loadScene(1) relies on.
    writeFile(
        dir / "scenes/index.json",
        R"({"scenes": [{"name": "One", "file": "scenes/one.json"}, {"name": "Two", "file": "scenes/two.json"}]})");
    // Keeper alone is marked to be kept, so it should outlive a load that removes Local and Panel.
    // The two buttons leave different traces on Local: Ok sets value to 7, while Locked would add
    // a ping to the journal if its binding ever ran.
    writeFile(dir / "scenes/one.json", R"({"objects": [
      {"name": "Keeper", "keep": true, "components": [{"type": "HookRecorder", "label": "keeper"}]},
      {"name": "Local", "components": [{"type": "HookRecorder", "label": "one"}]},
      {"name": "Panel", "children": [
        {"name": "Ok", "components": [{"type": "Button", "onClick": [
          {"target": "Local", "class": "HookRecorder", "operation": "Set", "int": 7}]}]},
        {"name": "Locked", "components": [{"type": "Button", "interactable": false, "onClick": [
          {"target": "Local", "class": "HookRecorder", "operation": "Ping"}]}]}
      ]}
    ]})");
    // Two has no object named Keeper, so finding one after loading Two proves that it was carried
    // over from One.
    writeFile(
        dir / "scenes/two.json",
        R"({"objects": [{"name": "Other", "components": [{"type": "HookRecorder", "label": "two"}]}]})");
    // The paths in items are read relative to the template's root: "Tip" is the child and "." the
    // root itself. Index 0 keeps the behaviour's per-frame lookup inside the two items; its
    // default of 5 would throw.
    writeFile(dir / "templates/Missile.json", R"({"root": {"name": "Missile", "tag": "missiles",
      "components": [{"type": "FaultyBehaviour", "index": 0, "items": ["Tip", "."]}],
      "children": [{"name": "Tip", "position": [0, 0, 2]}]}})");
    return dir;
  }
  // The journal is static and outlives a fixture, so entries from an earlier test would otherwise
  // show up here. SetUp runs after the members are built, so anything recorded while the world was
  // made is dropped too.
  void SetUp() override { HookRecorder::journal.clear(); }
  // A destructor's body runs before its members are destroyed, so the directory is deleted while w
  // still exists.
  ~Scenes() override { fs::remove_all(assets); }
  // Must stay declared above w: members are initialised in declaration order, and w is given this
  // path when it is built.
  fs::path assets = makeAssets();
  TestWorld w{{.physics = false, .assetsDir = assets}};
};

// Loads One, asks for Two, and checks both sides of the frame's end: the request alone changes
// nothing, then one frame swaps the scenes.
TEST_F(Scenes, KeptObjectsSurviveLoadsAndTheRestIsReplaced) {
  ASSERT_TRUE(w.engine().loadSceneNow("One"));
  w.frames(1);
  // Holds a reference and not a raw pointer, because the object is destroyed below. The reference
  // then tests false, where a pointer would dangle.
  const auto local = w.engine().findByPath("Local")->ref();
  w.engine().loadScene(1);  // by build index, applied at the end of the frame
  EXPECT_EQ(w.engine().currentScene(), "One");
  w.frames(1);
  EXPECT_EQ(w.engine().currentScene(), "Two");
  EXPECT_FALSE(local);
  EXPECT_NE(w.engine().findByPath("Keeper"), nullptr);
  EXPECT_NE(w.engine().findByPath("Other"), nullptr);
}

// An asynchronous load needs two frames where loadScene needs one. After the first the handle is
// not done and One is still current; after the second both change together.
TEST_F(Scenes, AsynchronousLoadCompletesAFrameLater) {
  ASSERT_TRUE(w.engine().loadSceneNow("One"));
  const engine::AsyncSceneLoad load = w.engine().loadSceneAsync("Two");
  w.frames(1);
  EXPECT_FALSE(load.isDone());
  EXPECT_EQ(w.engine().currentScene(), "One");
  w.frames(1);
  EXPECT_TRUE(load.isDone());
  EXPECT_EQ(w.engine().currentScene(), "Two");
}

// Loading "now" tells what happened, between frames and during one (where the load waits for the
// end of the frame): a missing scene is refused and the game stays where it was.
TEST_F(Scenes, LoadNowReportsWhatHappenedBetweenAndDuringFrames) {
  // One row per combination of timing and scene name; loaded is the expected return value and
  // after is the scene expected to be current once things settle.
  struct Case {
    bool duringFrame;
    const char* scene;
    bool loaded;
    const char* after;
  };
  const Case cases[] = {
      {false, "Two", true, "Two"},
      {false, "Missing", false, "One"},
      {true, "Two", true, "Two"},
      {true, "Missing", false, "One"},
  };
  for (const Case& c : cases) {
    // Starting again from One gives the refused rows their meaning: finding One afterwards shows
    // that the failed load left the scene alone.
    ASSERT_TRUE(w.engine().loadSceneNow("One"));
    // Starts as the opposite of what is expected, so a posted callback that never ran would fail
    // the check below instead of passing by luck.
    bool result = !c.loaded;
    if (c.duringFrame) {
      // The callback captures locals by reference, so it has to run before this pass of the loop
      // ends; the frame on the next line runs it.
      w.engine().post([&] { result = w.engine().loadSceneNow(c.scene); });
      w.frames(1);
    } else {
      result = w.engine().loadSceneNow(c.scene);
    }
    EXPECT_EQ(result, c.loaded) << c.scene << (c.duringFrame ? " during a frame" : " between frames");
    // One more frame gives a load that was still pending the chance to show itself before the
    // current scene is checked.
    w.frames(1);
    EXPECT_EQ(w.engine().currentScene(), c.after) << c.scene << (c.duringFrame ? " during a frame" : "");
  }
}

// Checks that a clone's inner references point into the new copy and that the pose given to the
// root carries its child along.
TEST_F(Scenes, CloneAtPoseResolvesReferencesInsideTheTemplate) {
  const engine::Quat turn = engine::eulerDegrees({0, 90, 0});
  const engine::ObjectRef ref = w.engine().clone("Missile", {5, 1, 0}, turn);
  ASSERT_TRUE(ref);
  auto* faulty = ref->behaviour<FaultyBehaviour>();
  ASSERT_NE(faulty, nullptr);
  ASSERT_EQ(faulty->items.size(), 2u);
  EXPECT_EQ(faulty->items[0].get()->name(), "Tip");
  EXPECT_EQ(faulty->items[1].get(), ref.get());
  // A quarter turn about y takes +z to +x, so Tip's offset (0, 0, 2) becomes (2, 0, 0). Added to
  // the root at (5, 1, 0), that puts x at 7; without the turn it would stay 5.
  const engine::Vec3 tip = faulty->items[0]->position();
  EXPECT_NEAR(tip.x, 7, 1e-4);
  EXPECT_FALSE(w.engine().clone("NoSuchTemplate", {}, engine::kIdentity));
}

// click returns whether the binding ran. The test tries a usable button, one that is not
// interactable, and one whose parent is inactive.
TEST_F(Scenes, ButtonsRunTheirBindingOnlyWhenActiveAndInteractable) {
  ASSERT_TRUE(w.engine().loadSceneNow("One"));
  w.frames(1);
  auto* local = w.engine().findByPath("Local")->behaviour<HookRecorder>();
  engine::SceneObject* ok = w.engine().findByPath("Panel/Ok");
  engine::SceneObject* locked = w.engine().findByPath("Panel/Locked");
  EXPECT_TRUE(w.engine().click(*ok->component<engine::Button>(), *ok));
  EXPECT_EQ(local->value, 7);
  // Emptied here so that a ping from Locked would be the only thing able to fill it by the end of
  // the test.
  HookRecorder::journal.clear();
  EXPECT_FALSE(w.engine().click(*locked->component<engine::Button>(), *locked));
  // Only the parent is switched off, so the refusal that follows shows that a button's ancestors
  // count as well as its own state.
  ok->parent()->setActive(false);
  // Put back to 0 because the earlier click left 7, which would hide a second run of the same
  // binding.
  local->value = 0;
  EXPECT_FALSE(w.engine().click(*ok->component<engine::Button>(), *ok));
  EXPECT_EQ(local->value, 0);
  EXPECT_TRUE(HookRecorder::journal.empty());
}

// Loads one faulty scene after another and expects the load to fail with a log line that leads to
// the exact field, down to the index in a list.
TEST_F(Scenes, BrokenBindingsAndFieldsAreNamedWithFileObjectAndField) {
  struct Case {
    const char* objects;
    const char* message;
  };
  // The messages are matched as parts of a log line, so some rows leave out the object's name. Two
  // numbers are chosen by size: 1e39 is beyond the largest float, about 3.4e38, and 4294967301 is
  // 2^32 + 5, which would turn into a plausible 5 if it were cut to 32 bits.
  const Case cases[] = {
      {R"([{"name": "B", "components": [{"type": "Button", "onClick": [{"target": "B", "class": "HookRecorder", "operation": "Ping"}]}]}])",
       "object 'B', field 'Button.onClick[0].target': object 'B' has no HookRecorder"},
      {R"([{"name": "H", "components": [{"type": "HookRecorder"}, {"type": "Button", "onClick": [{"target": "H", "class": "HookRecorder", "operation": "Jump"}]}]}])",
       "field 'Button.onClick[0].operation': HookRecorder has no operation 'Jump'"},
      {R"([{"name": "H", "components": [{"type": "HookRecorder"}, {"type": "Button", "onClick": [{"target": "H", "class": "HookRecorder", "operation": "Set"}]}]}])",
       "field 'Button.onClick[0]': HookRecorder.Set takes an int argument"},
      {R"([{"name": "H", "components": [{"type": "HookRecorder", "frames": 1.5}]}])",
       "object 'H', field 'HookRecorder.frames': expected an integer, found number"},
      {R"([{"name": "H", "components": [{"type": "HookRecorder", "colour": 1}]}])",
       "field 'HookRecorder.colour': unknown field of HookRecorder"},
      {R"([{"name": "F", "components": [{"type": "FaultyBehaviour", "items": ["F", "Nope/Deeper"]}]}])",
       "field 'FaultyBehaviour.items[1]': no object at path 'Nope/Deeper'"},
      {R"([{"name": "R", "components": [{"type": "Renderer", "color": [1, 2]}]}])",
       "field 'Renderer.color': expected an array of three or four numbers"},
      {R"([{"name": "U", "components": [{"type": "UiRect", "anchorMin": [0.5]}]}])",
       "field 'UiRect.anchorMin': expected an array of two numbers"},
      {R"([{"name": "L", "components": [{"type": "Label", "align": "middle"}]}])",
       "field 'Label.align': expected \"left\", \"center\" or \"right\", found \"middle\""},
      {R"([{"name": "A", "components": [{"type": "Animator", "floats": {"Speed": "fast"}}]}])",
       "field 'Animator.floats': expected a JSON object of numbers"},
      {R"([{"name": "S", "components": [{"type": "Slider", "value": 1e39}]}])",
       "field 'Slider.value': expected a number, found a number out of range"},
      {R"([{"name": "H", "components": [{"type": "HookRecorder", "value": 4294967301}]}])",
       "field 'HookRecorder.value': expected an integer, found a number out of range (4294967301)"},
      {R"([{"name": "C", "components": [{"type": "ComponentUser", "rect": "C"}]}])",
       "field 'ComponentUser.rect': object 'C' has no UiRect component"},
      {R"([{"name": "I", "components": [{"type": "Image", "colour": [1, 1, 1]}]}])",
       "field 'Image.colour': unknown field of Image"},
      {R"([{"name": "H", "components": [{"type": "HookRecorder"}, {"type": "Button", "onClick": [{"target": "H", "class": "HookRecorder", "operation": "Ping", "int": 1}]}]}])",
       "field 'Button.onClick[0]': HookRecorder.Ping takes no argument"},
      {R"([{"name": "H", "components": [{"type": "HookRecorder"}, {"type": "Button", "onClick": [{"target": "H", "class": "HookRecorder", "operation": "Say", "int": 1}]}]}])",
       "field 'Button.onClick[0]': HookRecorder.Say takes a string argument"},
      {R"([{"name": "D", "components": [{"type": "FlightController"}, {"type": "Button", "onClick": [{"target": "D", "class": "FlightController", "operation": "setSensitivity", "string": "x"}]}]}])",
       "field 'Button.onClick[0]': FlightController.setSensitivity takes a number argument"},
      {R"([{"name": "H", "components": [{"type": "Button", "onClick": [{"target": "H"}]}]}])",
       "object 'H', field 'Button.onClick[0]': a binding needs \"target\", \"class\" and \"operation\""},
      {R"([{"name": "H", "components": [{"type": "HookRecorder"}, {"type": "Button", "onClick": [{"target": "H", "class": "HookRecorder", "operation": "Ping", "float": 1}]}]}])",
       "field 'Button.onClick[0].float': unknown binding field"},
      {R"([{"name": "H", "components": [{"type": "Button", "onClick": [{"target": "H", "class": 3, "operation": "Ping"}]}]}])",
       "field 'Button.onClick[0]': \"class\" and \"operation\" must be strings"},
      {R"([{"name": "H", "components": [{"type": "Button", "onClick": [{"target": "H", "class": "Nobody", "operation": "Ping"}]}]}])",
       "field 'Button.onClick[0].class': unknown behaviour class 'Nobody'"},
      {R"([{"name": "H", "components": [{"type": "HookRecorder"}, {"type": "Button", "onClick": [{"target": "H", "class": "HookRecorder", "operation": "Say", "string": 5}]}]}])",
       "field 'Button.onClick[0].string': expected a string"},
      {R"([{"name": "H", "components": [{"type": "Button", "onClick": [{"target": 5, "class": "HookRecorder", "operation": "Ping"}]}]}])",
       "field 'Button.onClick[0].target': expected an object path, found number"},
      {R"([{"name": "D", "components": [{"type": "DragonFire", "fireball": "Nope"}]}])",
       "object 'D', field 'DragonFire.fireball': no template named 'Nope'"},
      {R"([{"name": "S", "components": [{"type": "Bgsoundscript", "impact": "boom"}]}])",
       "object 'S', field 'Bgsoundscript.impact': no sound clip named 'boom'"},
      {R"([{"name": "S", "components": [{"type": "AudioSource", "clip": "boom"}]}])",
       "object 'S', field 'AudioSource.clip': no sound clip named 'boom'"},
      {R"([{"name": "G", "components": [{"type": "GuiManagers", "lvlNumber": 3}]}])",
       "object 'G', field 'GuiManagers.lvlNumber': a class-wide field cannot be set in a scene"},
      {R"([{"name": "P", "children": [{"name": "Q", "components": [{"type": "Nobody"}]}]}])",
       "object 'P/Q', field 'Nobody': unknown component or behaviour class 'Nobody'"},
  };
  for (const Case& c : cases) {
    // Replaces the file that the index lists as Two, wrapping the row's array into a whole scene
    // document.
    writeFile(assets / "scenes/two.json", std::string(R"({"objects": )") + c.objects + "}");
    // Without this a message left by an earlier row could satisfy the checks for this one.
    engine::Log::clear();
    // A separate engine per row keeps objects from other rows out of path lookups. It shares the
    // world's store and reads the same assets directory, so it sees the file just written.
    engine::Engine fresh({&w.store(), nullptr, nullptr, assets, 1});
    EXPECT_FALSE(fresh.loadSceneNow("Two")) << c.objects;
    // The text after the check is built only on failure, and it tests for an empty log first
    // because back() on an empty container is undefined.
    EXPECT_TRUE(engine::Log::contains(c.message))
        << "wanted: " << c.message
        << "\nlog: " << (engine::Log::lines().empty() ? "" : engine::Log::lines().back());
    EXPECT_TRUE(engine::Log::contains("two.json")) << "the file is named";
  }
}

}  // namespace
