/*
 * Feeds short scenario scripts to a ScenarioRunner wired to the test world's simulated ad
 * networks, and compares the result's malformed flag and counts, and the printed text, with a
 * table. A line that cannot be read sets malformed and adds to neither count. A readable command
 * that cannot be carried out adds one to both failures and expectations. The last test leaves the
 * networks out.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/ads/simulated_ads.h"
#include "scenario/scenario_runner.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// The ad commands read only their own spellings, refuse what the networks cannot do as a failed
// line, and count each check once.
TEST(AdCommands, ReadOnlyTheirSpellingsAndFailWhatTheNetworksCannotDo) {
  struct Case {
    const char* text;
    bool malformed;
    int failures;
    int expectations;
    // Part of the printed output; an empty string is found in any output, so such a row checks the
    // counts alone.
    const char* said;
  };
  // In the row "ad quill finish skipped" the refused command gives one failure and one
  // expectation, and the check after it holds and adds only an expectation: 1 and 2.
  const Case cases[] = {
      {"ad nimbo load rewarded ok extra", true, 0, 0, "usage: ad nimbo load"},
      {"ad nimbo load banner ok", true, 0, 0, "usage: ad nimbo load"},
      {"ad nimbo load rewarded fail", true, 0, 0, "usage: ad nimbo load"},
      {"ad nimbo close rewarded", true, 0, 0, "usage: ad nimbo"},
      {"ad nimbo finish rewarded maybe", true, 0, 0, "usage: ad nimbo"},
      {"ad quill ready maybe", true, 0, 0, "usage: ad quill"},
      {"ad quill finish done", true, 0, 0, "usage: ad quill"},
      {"ad other ready yes", true, 0, 0, "unknown command"},
      {"expect ad quill visible", true, 0, 0, "usage: expect ad"},
      {"expect ad loads nimbo-quill 1", true, 0, 0, "usage: expect ad loads"},
      {"expect ad loads nimbo-banner 1", false, 1, 1, "found 0"},
      {"expect ad unit quill 3815046", true, 0, 0, "usage: expect ad unit"},
      {"expect ad unit rewarded x\nexpect ad quill initialised 1", false, 2, 2, "0 times"},
      {"expect ad requests-distinct", false, 0, 1, ""},
      {"expect ad loads nimbo-rewarded -1", true, 0, 0, "line 1: malformed"},
      {"ad nimbo load rewarded ok", false, 1, 1, "no rewarded-video load is pending"},
      {"ad nimbo load interstitial fail No fill", false, 1, 1, "the first network has no interstitial yet"},
      {"ad quill finish skipped\nexpect ad quill hidden", false, 1, 2,
       "no second-network video is being shown"},
      {"ad quill ready yes\nexpect ad quill shown\nexpect ad loads nimbo-rewarded 0", false, 1, 2,
       "line 2: expect ad quill shown\n  found hidden"},
  };
  for (const Case& c : cases) {
    // A new world for each row, so loads and shown videos from one script cannot reach the next.
    TestWorld w({.physics = false});
    std::ostringstream out;
    scenario::ScenarioRunner runner(w.engine(), 1.0f / 60.0f, out);
    // Must come before runText: without it even a well-spelt ad line is malformed, as the next
    // test shows.
    runner.setScriptedAds(&w.host().ads());
    const scenario::ScenarioResult r = runner.runText(c.text);
    EXPECT_EQ(r.malformed, c.malformed) << c.text << "\n" << out.str();
    EXPECT_EQ(r.failures, c.failures) << c.text << "\n" << out.str();
    EXPECT_EQ(r.expectations, c.expectations) << c.text << "\n" << out.str();
    EXPECT_NE(out.str().find(c.said), std::string::npos) << c.text << "\nprinted: " << out.str();
  }
}

TEST(AdCommands, WithoutNetworksTheyAreMalformed) {
  TestWorld w({.physics = false});
  std::ostringstream out;
  scenario::ScenarioRunner runner(w.engine(), 1.0f / 60.0f, out);
  EXPECT_TRUE(runner.runText("expect ad banner hidden").malformed);
  EXPECT_NE(out.str().find("this run has no simulated ad networks"), std::string::npos) << out.str();
}

}  // namespace
