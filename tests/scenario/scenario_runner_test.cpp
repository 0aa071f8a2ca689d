/*
 * Gives the scenario runner awkward scripts and checks that each ends in the right kind of
 * outcome. Text that cannot be read, or a name of an unknown class or template, makes the run
 * malformed and leaves both counts at zero. A well-formed action whose object, scene or touch does
 * not exist is a failure instead, and counts as one expectation as well. The printed message is
 * checked too, since it has to name the line and the cause.
 */
#include "scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

struct Case {
  const char* text;
  bool malformed;
  int failures;
  int expectations;
  // Left empty where only the flag and the counts matter, because an empty string is found in any
  // output.
  const char* said;  // a part of what the runner printed
};

// Lines the runner must read safely: blank lines of any white space, numbers out of range or not
// finite, addresses that name no object, and actions that fail, each counted once.
TEST(ScenarioRunner, ReadsHostileLinesSafelyAndCountsEveryOutcome) {
  // The large numbers sit just past a limit: -2147483649 is one below the smallest 32-bit int,
  // 4294967297 would turn into 1 if cut to 32 bits, and 1e39 is above the largest float. In the
  // "move Nowhere" row three actions fail and the store check holds, giving 3 failures and 4
  // expectations. In the row with three touch lines the first succeeds and counts nothing, so both
  // counts are 2.
  const Case cases[] = {
      {"\f\n\v\n \f\v\t\nstore set k int 3\nstore expect k 3\n", false, 0, 1, ""},
      {"frames -2147483649", true, 0, 0, "scenario: line 1: malformed command: frames -2147483649"},
      {"frames 99999999999", true, 0, 0, "line 1: malformed"},
      {"frames 4294967297", true, 0, 0, "line 1: malformed"},
      {"frames -1", true, 0, 0, "line 1: malformed"},
      {"store set k int 4294967296", true, 0, 0, "line 1: malformed"},
      {"store set k float 1e39", true, 0, 0, "line 1: malformed"},
      {"seconds nan", true, 0, 0, "line 1: malformed"},
      {"seconds inf", true, 0, 0, "line 1: malformed"},
      {"seconds 1e30", true, 0, 0, "line 1: malformed"},
      {"seconds -0.5", true, 0, 0, "line 1: malformed"},
      {"timescale nan", true, 0, 0, "line 1: malformed"},
      {"move Dragon 1 inf 3", true, 0, 0, "line 1: malformed"},
      {"set field GuiManagers.lvlNumber 99999999999", true, 0, 0, "line 1: malformed"},
      {"expect count GuiManagers -1", true, 0, 0, "line 1: malformed"},
      {"frames 1\nfrobnicate", true, 0, 0, "line 2: malformed command: frobnicate"},
      {"contact trigger Dragon:GuiManagers.lvlNumber Player", true, 0, 0, "does not name an object"},
      {"contact trigger GuiManagers.lvlNumber Player", true, 0, 0, "does not name an object"},
      {"move Nowhere 1 2 3\nload NoSuchScene\ncontact trigger Nowhere fireball\nstore expect k 0", false, 3,
       4, "line 2: load NoSuchScene\n  scene 'NoSuchScene' did not load"},
      {"load NoSuchScene fails", false, 0, 1, ""},
      {"input axis Horizontal 1.5", true, 0, 0, "line 1: malformed"},
      {"input axis Vertical nan", true, 0, 0, "line 1: malformed"},
      {"input axis Sideways 0.5", true, 0, 0, "usage: input axis Horizontal|Vertical V"},
      {"input fire sideways", true, 0, 0, "usage: input fire down|up"},
      {"input touch begin 99999 1 1", true, 0, 0, "line 1: malformed"},
      {"input touch begin 1 1", true, 0, 0, "usage: input touch"},
      {"input touch end 3", false, 1, 1, "no touch 3 is down"},
      {"input touch begin 1 10 10\ninput touch begin 1 20 20\ninput touch move 2 5 5", false, 2, 2,
       "touch 1 is already down"},
      {"add Dragon NoSuchClass", true, 0, 0, "unknown behaviour class 'NoSuchClass'"},
      {"add Dragon/Wing CatMove", false, 1, 1, "no object 'Dragon/Wing'"},
      {"add Dragon MenuTruck\nset field MenuTruck.menuTruck NoSuchTemplate", true, 0, 0,
       "no template named 'NoSuchTemplate'"},
      {"add Dragon cemraroation\nset field cemraroation.target Nowhere", false, 1, 1, "no object 'Nowhere'"},
      {"add Dragon cemraroation\nset enabled cemraroation.target false", true, 0, 0,
       "does not name a behaviour"},
      {"contact trigger Dragon fireball\nexpect active contact:fireball true\nframes 1\nexpect gone "
       "contact:fireball",
       false, 0, 2, ""},
  };
  for (const Case& c : cases) {
    TestWorld w({.physics = false});
    // The rows rely on this object being there and on Nowhere and Dragon/Wing being absent, so
    // adding either name here would change their outcomes.
    w.object("Dragon");
    std::ostringstream out;
    scenario::ScenarioRunner runner(w.engine(), 1.0f / 60.0f, out);
    const scenario::ScenarioResult r = runner.runText(c.text);
    // The script and the runner's output go into each message, as the rows share these lines and
    // would otherwise look alike when one fails.
    EXPECT_EQ(r.malformed, c.malformed) << c.text << "\n" << out.str();
    EXPECT_EQ(r.failures, c.failures) << c.text << "\n" << out.str();
    EXPECT_EQ(r.expectations, c.expectations) << c.text << "\n" << out.str();
    EXPECT_NE(out.str().find(c.said), std::string::npos) << c.text << "\nprinted: " << out.str();
  }
}

}  // namespace
