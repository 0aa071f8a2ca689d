/*
 * Runs small scripts through a ScenarioRunner against one prepared world and compares how many
 * checks were made and how many failed. Most scripts pair a check that holds with a nearby one
 * that must not, so a check that accepts everything shows up as a missing failure. The values in
 * the table depend on the objects, sounds and log lines set up in the loop below it, so the two
 * have to be changed together.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/log.h"
#include "scenario/scenario_runner.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

struct Check {
  const char* text;
  int failures;
  int expectations;
  // The default of -1 leaves the frame count unchecked; 0 is a real expectation that no frame ran.
  int frames = -1;  // frames the lines ran, when it matters
};

// Each check of the runner, held and not held, on a small world built in code: a turned object, a
// slider, one object carrying a renderer, audio source, line, animator, button and screen rectangle,
// and a sound manager whose operations return numbers.
TEST(ScenarioChecks, EachCheckHoldsAndFailsWhereItShould) {
  // Some rows worked through. 359.95 is 0.05 degrees from 0 across the wrap and passes, while half
  // a degree off fails. One second at a frametime of 0.5 is 2 frames and at 0.25 it is 4, together
  // 6. "set active Nowhere true" is an action, yet its failure counts as an expectation too, hence
  // 1 and 2. A position of 1.4 against 1 passes only with "within 0.5".
  const Check checks[] = {
      {"expect rotation Turned 0 90 0", 0, 1},
      {"expect rotation Turned 359.95 90.05 0", 0, 1},
      {"expect rotation Turned 0 90.5 0", 1, 1},
      {"expect enabled Sound:SoundManager true", 0, 1},
      {"expect enabled SoundManager false", 1, 1},
      {"expect timescale 1\ntimescale 0.5\nexpect timescale 0.5\nexpect timescale 1", 1, 3},
      {"expect volume 0.25\nexpect volume 1", 1, 2},
      {"expect master-pause false\nexpect master-pause true", 1, 2},
      {"expect component Bar Slider.value 40\nexpect component Bar Slider.value 41", 1, 2},
      {"expect component Body Renderer.color 1 0 0\nexpect component Body Renderer.color 1 0 0 0.5", 1, 2},
      {"expect component Body AudioSource.mute true\nexpect component Body AudioSource.volume 0.5\n"
       "expect component Body AudioSource.enabled false",
       1, 3},
      {"expect component Body LineRenderer.points[1] 4 5 6\nexpect component Body LineRenderer.points 1 2 3 "
       "4 5 6\n"
       "expect component Body LineRenderer.points[0] 4 5 6",
       1, 3},
      {"expect component Body Animator.floats[Speed] 2\nexpect component Body Animator.floats[Other] 0\n"
       "expect component Body Animator.floats[Speed] 0",
       1, 3},
      {"expect component Body Button.interactable false\nexpect component Body UiRect.anchorMax 1 1", 0, 2},
      {"expect component Bar Camera.depth 0", 1, 1},
      {"expect no log never written\nexpect no log checks-test: hello", 1, 2},
      {"store set k int 3\nstore expect k int 3\nstore expect k float 3\nstore expect k absent\n"
       "store expect other absent\nstore expect other int 0",
       3, 5},
      {"store set s string a b\nstore expect s string a b\nstore expect s string a", 1, 2},
      {"expect count-named Turned 1\nspawn MuzzleFlash 0 0 0\nspawn MuzzleFlash 1 0 0 0 90 0\n"
       "expect count-named MuzzleFlash 2\nexpect count-named MuzzleFlash 1",
       1, 3},
      {"spawn MuzzleFlash 1 0 0 0 90 0\nexpect rotation MuzzleFlash 0 90 0", 0, 1},
      {"set active Turned false\nexpect active Turned false\nset active Nowhere true", 1, 2},
      {"frametime 0.5\nseconds 1\nframetime 0.25\nseconds 1", 0, 0, 6},
      // Quitting runs the quit hooks before the checks that follow; nothing else runs after it.
      {"set field SoundManager.soundMode 0\nquit\nstore expect sound 0\nframes 1\nstore expect sound 0", 0, 1,
       0},
      {"screen 1600 900\ncall Sound:SoundManager.GetWidth 400 expect 800\n"
       "call SoundManager.GetHeight 480 expect 900\ncall SoundManager.GetHeight 480 expect 901",
       1, 3},
      {"expect active-self Turned true\nset active Turned false\nexpect active-self Turned true", 1, 2},
      {"move Turned 1 2 3\nexpect position Turned 1.4 2 3 within 0.5\nexpect position Turned 1.4 2 3", 1, 2},
      {"set rotation Turned 0 45 0\nexpect rotation Turned 0 45 0\nexpect rotation Turned 0 90 0", 1, 2},
      {"expect plays Body bang 2\nexpect plays Body boom 1\nexpect plays Body 3\nexpect plays Body bang 1", 1,
       4},
      {"expect log-order checks-test: hello | checks-test: world\n"
       "expect log-order checks-test: world | checks-test: hello\nexpect log-order nowhere | checks-test: "
       "hello",
       2, 3},
      {"expect store flushes 0\ncall Sound:SoundManager.SoundOff\nexpect store flushes 1\n"
       "expect store flushes 0",
       1, 3},
      {"capture n count SoundManager\nexpect n unchanged\nadd Other SoundManager\nexpect n +1\n"
       "expect n unchanged\ncapture k store kk\nstore set kk int 5\nexpect k +5\nexpect k changed\n"
       "expect k -5",
       2, 6},
      {"destroy Turned\nexpect active Turned true\nframes 1\nexpect gone Turned\ndestroy Turned", 2, 3},
      {"masterpause on\nexpect master-pause true\nmasterpause off\nexpect master-pause true", 1, 2},
  };
  for (const Check& c : checks) {
    // Scripts destroy objects, quit and change the time scale, so each row gets its own world.
    TestWorld w({.physics = false});
    engine::SceneObject& turned = w.object("Turned");
    turned.setLocalEulerAngles({0, 90, 0});
    w.object("Bar").addComponent<engine::Slider>().value = 40;
    engine::SceneObject& body = w.object("Body");
    // A colour check with three numbers leaves alpha out; the row that adds 0.5 fails against the
    // alpha of 1 given here.
    body.addComponent<engine::Renderer>().material.color = {1, 0, 0, 1};
    engine::AudioSource& audio = body.addComponent<engine::AudioSource>();
    audio.mute = true;
    audio.volume = 0.5f;
    // points[1] reads 4 5 6, and points without an index reads all six numbers in a row.
    body.addComponent<engine::LineRenderer>().points = {engine::Vec3{1, 2, 3}, engine::Vec3{4, 5, 6}};
    // Only Speed is set: the row that reads floats[Other] expects 0 for a name never given a
    // value.
    body.addComponent<engine::Animator>().setFloat("Speed", 2);
    // Two bangs and one boom: the plays rows expect 2 and 1 by name, and 3 when no clip is named.
    audio.playOneShot("bang");
    audio.playOneShot("boom");
    audio.playOneShot("bang");
    body.addComponent<engine::Button>().interactable = false;
    body.addComponent<engine::UiRect>();
    // The class is found by its registered name, so SoundManager has to be in the registry before
    // this runs.
    w.object("Sound").addBehaviour(engine::ClassRegistry::instance().find("SoundManager")->create());
    w.engine().setMasterVolume(0.25f);
    // The order of these two lines matters: the log-order row passes for hello before world and
    // fails for the reverse.
    engine::Log::info("checks-test: hello");
    engine::Log::info("checks-test: world");
    w.frames(1);
    std::ostringstream out;
    scenario::ScenarioRunner runner(w.engine(), 1.0f / 60.0f, out);
    // Taken after the setup frame, so the difference below holds only the frames the script itself
    // ran.
    const long before = w.engine().time().frameCount;
    const scenario::ScenarioResult r = runner.runText(c.text);
    // Every script in this table is well formed, so a misspelt line cannot pass as an expected
    // failure.
    EXPECT_FALSE(r.malformed) << c.text << "\n" << out.str();
    EXPECT_EQ(r.failures, c.failures) << c.text << "\n" << out.str();
    EXPECT_EQ(r.expectations, c.expectations) << c.text << "\n" << out.str();
    // The quit row expects 0 frames although it contains "frames 1", and 1 expectation although it
    // has two store checks, which shows that the script stops after the check that directly
    // follows quit and before the frame.
    if (c.frames >= 0) {
      EXPECT_EQ(w.engine().time().frameCount - before, c.frames) << c.text;
    }
  }
}

}  // namespace
