// The command line: what each option sets, and every value out of range refused with a reason.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Parses `args` and checks that the outcome is `wantOk`; a refusal must also carry an error text.
// These are EXPECTs, so the result is returned even after a mismatch and the caller's own checks
// still run.
app::CommandLine parse(std::vector<std::string> args, bool wantOk = true) {
  app::CommandLine cl;
  std::string error;
  const bool ok = app::parseCommandLine(args, cl, error);
  // An empty command line is a case too, so args[0] is read only when there is one.
  EXPECT_EQ(ok, wantOk) << (args.empty() ? "" : args[0]) << ": " << error;
  if (!wantOk) {
    EXPECT_FALSE(error.empty());
  }
  return cl;
}

TEST(CommandLineTest, ModesFollowTheOptions) {
  EXPECT_EQ(parse({}).mode, app::RunMode::Window);
  EXPECT_EQ(parse({"--headless"}).mode, app::RunMode::Headless);
  EXPECT_EQ(parse({"--demo"}).mode, app::RunMode::Headless);
  EXPECT_EQ(parse({"--scenario", "a.scenario"}).mode, app::RunMode::Headless);
  // --scenario alone runs headless, but beside --screenshot the picture decides the mode.
  EXPECT_EQ(parse({"--screenshot", "a.png", "--frames", "30", "--scenario", "s"}).mode,
            app::RunMode::Screenshot);
  EXPECT_EQ(parse({"--fullscreen", "--help"}).mode, app::RunMode::Help);
  // --fly on its own is refused as a bad line; a request for help earlier on the line still wins.
  EXPECT_EQ(parse({"-h", "--fly"}).mode, app::RunMode::Help);
  // 1x1 is under the smallest window of 160, yet the version is still given.
  EXPECT_EQ(parse({"--version", "--window", "1x1"}).mode, app::RunMode::Version);
  // rfind with position 0 can match only at the very start, so 0 means the line begins with this
  // text.
  EXPECT_EQ(app::versionLine().rfind("korvalen ", 0), 0u);
}

// A value out of range is refused with the range it must be in, the one --help gives.
TEST(CommandLineTest, RangeErrorsNameTheRange) {
  // `args` must hold an option and then its value: the expected message is built from args[0] and
  // args[1]. `inHelp` is false where the range is not looked for in the help text.
  struct Case {
    std::vector<std::string> args;
    const char* range;
    bool inHelp;
  };
  // --frames stands here without --screenshot, which is refused as well, so the range has to be
  // the error that gets reported.
  const Case cases[] = {
      {{"--fps-cap", "0"}, "1 to 1000", true},      {{"--frames", "100001"}, "1 to 100000", true},
      {{"--autoplay", "6001"}, "1 to 6000", true},  {{"--seed", "-1"}, "0 to 4294967295", true},
      {{"--frame-time", "2"}, "0.0001 to 1", true}, {{"--window", "159x720"}, "160 to 8192", false},
  };
  const std::string help = app::optionsHelp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    app::CommandLine cl;
    std::string error;
    EXPECT_FALSE(app::parseCommandLine(c.args, cl, error));
    EXPECT_EQ(error.rfind(c.args[0] + " must be ", 0), 0u) << error;
    // For the first case the message must start "--fps-cap must be " and contain "from 1 to 1000,
    // not '0'".
    EXPECT_NE(error.find(std::string("from ") + c.range + ", not '" + c.args[1] + "'"), std::string::npos)
        << error;
    if (c.inHelp) {
      EXPECT_NE(help.find(c.range), std::string::npos);
    }
  }
}

// The running guide carries the options as --help prints them, between its marker and the block's end.
TEST(CommandLineTest, TheGuidesOptionsAreTheHelp) {
  std::ifstream in(std::string(KORVALEN_SOURCE_DIR) + "/docs/running.md");
  ASSERT_TRUE(in) << "docs/running.md is missing";
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  // The marker takes in the opening fence and its line break, so the text after it starts at the
  // first character of the options.
  const std::string marker = "<!-- options: korvalen --help -->\n```text\n";
  const auto start = doc.find(marker);
  ASSERT_NE(start, std::string::npos) << "docs/running.md lacks the options block";
  const auto from = start + marker.size();
  // Searching from `from` skips the opening fence, which would otherwise be found as the end.
  const auto end = doc.find("```", from);
  ASSERT_NE(end, std::string::npos);
  // The comparison is exact: spaces and the last line break before the closing fence count too.
  EXPECT_EQ(doc.substr(from, end - from), app::optionsHelp())
      << "docs/running.md's options differ from the table: paste korvalen --help's options there";
}

TEST(CommandLineTest, AutoplayFliesInTheWindowHeadlessOrOffScreen) {
  const app::CommandLine window = parse({"--autoplay", "1"});
  EXPECT_EQ(window.mode, app::RunMode::AutoplayWindow);
  EXPECT_EQ(window.autoplayLevel, 1);
  // 6000 is the highest level accepted. Adding --headless is what turns AutoplayWindow into
  // Autoplay.
  const app::CommandLine headless = parse({"--autoplay", "6000", "--headless", "--frame-time", "0.03"});
  EXPECT_EQ(headless.mode, app::RunMode::Autoplay);
  EXPECT_EQ(headless.autoplayLevel, 6000);
  // The order of the options does not matter.
  EXPECT_EQ(parse({"--headless", "--autoplay", "7"}).mode, app::RunMode::Autoplay);
  // The screenshot sets the mode, and the level is kept beside it.
  const app::CommandLine shot = parse({"--screenshot", "a.png", "--frames", "240", "--autoplay", "1"});
  EXPECT_EQ(shot.mode, app::RunMode::Screenshot);
  EXPECT_EQ(shot.autoplayLevel, 1);
  EXPECT_EQ(shot.frames, 240);
  const app::CommandLine sized = parse({"--autoplay", "3", "--window", "800x600", "--fps-cap", "30"});
  EXPECT_EQ(sized.mode, app::RunMode::AutoplayWindow);
  EXPECT_EQ(sized.width, 800);
  EXPECT_EQ(sized.fpsCap, 30);
  // Without --autoplay no mode flies.
  EXPECT_EQ(parse({"--screenshot", "a.png"}).autoplayLevel, 0);
}

TEST(CommandLineTest, WindowOptions) {
  const app::CommandLine cl =
      parse({"--window", "1920x1080", "--fullscreen", "--fps-cap", "30", "--scene", "GamePlay"});
  EXPECT_EQ(cl.width, 1920);
  EXPECT_EQ(cl.height, 1080);
  EXPECT_TRUE(cl.fullscreen);
  EXPECT_EQ(cl.fpsCap, 30);
  EXPECT_EQ(cl.scene, "GamePlay");
  // Limits belong to the range: 160 and 8192 for a side, 1000 for the cap, and the largest 32-bit
  // unsigned number for the seed.
  const app::CommandLine edges = parse({"--window", "160x8192", "--fps-cap", "1000", "--seed", "4294967295"});
  EXPECT_EQ(edges.width, 160);
  EXPECT_EQ(edges.height, 8192);
  EXPECT_EQ(edges.seed, 4294967295u);
}

TEST(CommandLineTest, MalformedLinesAreRefused) {
  // Besides plain range errors, these cover text left over after a number (60fps, 1280x720x3),
  // numbers too long for 64 bits, and options that clash or lack their partner. "nan" needs care:
  // it is neither below the minimum nor above the maximum, so a test for being outside would let
  // it through.
  const std::vector<std::vector<std::string>> bad = {
      {"--window", "1280"},
      {"--window", "1280x"},
      {"--window", "0x720"},
      {"--window", "-1280x720"},
      {"--window", "99999999999999999999x720"},
      {"--window", "1280x720x3"},
      {"--window", "8193x720"},
      {"--fps-cap", "0"},
      {"--fps-cap", "1001"},
      {"--fps-cap", "60fps"},
      {"--fps-cap"},
      {"--frames", "10"},  // without --screenshot
      {"--screenshot", "a.png", "--frames", "0"},
      {"--screenshot", "a.png", "--frames", "100001"},
      {"--screenshot", "a.png", "--headless"},
      {"--screenshot", ""},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--seed", ""},
      {"--frame-time", "0"},
      {"--frame-time", "nan"},
      {"--frame-time", "inf"},
      {"--frame-time", "1.5"},
      {"--scenario"},
      {"--data-dir", ""},
      {"--headless", "--scene", "GamePlay"},
      {"--autoplay", "0"},
      {"--autoplay", "6001"},
      {"--autoplay", "-1"},
      {"--autoplay", "1.5"},
      {"--autoplay", ""},
      {"--autoplay", "99999999999999999999"},
      {"--autoplay"},
      {"--autoplay", "1", "--scenario", "a.scenario"},
      {"--autoplay", "1", "--demo"},
      {"--autoplay", "1", "--scene", "GamePlay"},
      {"--scene", "MainMenu", "--autoplay", "1"},
      {"--autoplay", "1", "--screenshot", "a.png", "--headless"},
      {"--autoplay", "1", "--frames", "10"},  // without --screenshot
      {"--autoplay", "1", "--headless", "--frames", "10"},
      {"--fly"},
  };
  for (const auto& args : bad) {
    // Many cases share an option, so the trace adds the value; lists such as {"--fly"} have no
    // args[1] to add.
    SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
    parse(args, false);
  }
}

}  // namespace
