/*
 * Tries the reader of the advert settings from both ends: what a good file yields and how a bad
 * one is refused. parseAdSettings takes the text and the name to quote in errors, so most cases
 * need no file. loadAdSettings takes a path and is given the shipped file, a path that does not
 * exist and a set of hostile files. On refusal both return a result that tests false and leave the
 * reason in the caller's error string, which the tests search for the file's name.
 */
#include "platform/ads/ad_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/hostile_files.h"
#include "support/test_world.h"

using engine::parseAdSettings;

TEST(AdSettings, ShippedFileReadsAndMissingFieldsKeepTheirDefaults) {
  std::string error;
  const auto shipped = engine::loadAdSettings(std::filesystem::path(KORVALEN_ASSETS_DIR) / "ads.json", error);
  ASSERT_TRUE(shipped) << error;
  // A rate of 0 would also parse, as 0 lies inside the accepted range, but a network with it fills
  // no request.
  EXPECT_GT(shipped->nimbo.fillRate, 0);
  EXPECT_TRUE(shipped->quill.reachable);

  // One field of one block is given. The rest is compared with a default-built AdSettings instead
  // of literals, so changing a default does not break this test.
  const auto partial = parseAdSettings(R"({"quill": {"reachable": false}})", "partial.json", error);
  ASSERT_TRUE(partial) << error;
  EXPECT_FALSE(partial->quill.reachable);
  EXPECT_EQ(partial->quill.videoLength, engine::AdSettings{}.quill.videoLength);
  EXPECT_EQ(partial->nimbo.loadLatency, engine::AdSettings{}.nimbo.loadLatency);
}

TEST(AdSettings, EveryFaultNamesTheFileAndTheField) {
  struct Case {
    std::string text;
    const char* message;
  };
  // Unknown keys are refused, so a misspelt nimb cannot quietly leave nimbo at its defaults.
  // interstitialLength is accepted inside the nimbo block only, though AdSettings holds it beside
  // the two networks. The NUL case passes its length, 3, because a string built from the bare
  // literal would end before the NUL.
  const Case cases[] = {
      {"{", "ads.json: not valid JSON"},
      {"[1, 2]", "ads.json: the file must hold one object"},
      {R"({"nimbo": 3})", "ads.json: nimbo must be an object"},
      {R"({"nimb": {}})", "ads.json: nimb is not a setting"},
      {R"({"quill": {"interstitialLength": 3}})", "ads.json: quill.interstitialLength is not a setting"},
      {R"({"nimbo": {"fillRate": 1.5}})", "ads.json: nimbo.fillRate must be from 0 to 1, not 1.5"},
      {R"({"nimbo": {"fillRate": "high"}})", "ads.json: nimbo.fillRate must be a number"},
      {R"({"quill": {"loadLatency": -1}})", "ads.json: quill.loadLatency must be from 0 to 600"},
      {R"({"quill": {"videoLength": 0}})", "ads.json: quill.videoLength must be from 0.1 to 600"},
      {R"({"quill": {"videoLength": 1e308}})", "ads.json: quill.videoLength must be from 0.1 to 600"},
      {R"({"nimbo": {"reachable": "yes"}})", "ads.json: nimbo.reachable must be true or false"},
      {R"({"nimbo": {"interstitialLength": null}})", "ads.json: nimbo.interstitialLength must be a number"},
      // A key given twice would be last-one-wins, hiding the first (a wrong block, a bad value).
      {R"({"quill": {"fillRate": 7}, "quill": {}})", "ads.json: quill: the key is given twice"},
      {R"({"nimbo": {"fillRate": 0.5, "fillRate": 1}})", "ads.json: nimbo.fillRate: the key is given twice"},
      {std::string("{}\0", 3), "ads.json: holds a NUL byte at byte 2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseAdSettings(c.text, "ads.json", error)) << c.text;
    // A search, not an equality, so a message may go on after the expected part.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  said: " << error;
  }
}

TEST(AdSettings, MissingOrSpecialFilesAreRefusedByName) {
  std::string error;
  EXPECT_FALSE(engine::loadAdSettings("/nonexistent/ads.json", error));
  EXPECT_NE(error.find("/nonexistent/ads.json"), std::string::npos) << error;

  const auto dir = testing_support::freshTempDir("ads-hostile");
  const auto files = testing_support::makeHostileFiles(dir, "ads.json");
  // Without this check an empty list would let the loop below pass having tried nothing.
  ASSERT_EQ(files.size(), 4u);
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    std::optional<engine::AdSettings> read;
    // Opening a FIFO that has no writer blocks, so the load runs under a helper that checks it
    // comes back.
    EXPECT_TRUE(testing_support::returnsPromptly([&] { read = engine::loadAdSettings(f.path, error); },
                                                 testing_support::fifoIn(files)));
    EXPECT_FALSE(read);
    EXPECT_NE(error.find("ads: '" + f.path.string() + "' is "), std::string::npos) << error;
  }
  std::filesystem::remove_all(dir);
}
