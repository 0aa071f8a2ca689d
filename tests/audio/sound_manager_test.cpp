/*
 * Checks the sound switch: muting, the stored mode, the current instance, and the scaling helpers
 * that share its class. Most tests use one silent world and read the mute flags and the store,
 * while one test runs real audio to prove what is heard. Saving is checked by opening the progress
 * file a second time, which tells a value written to disk from one still held in memory.
 */
#include "audio/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/sqlite/sqlite_progress_store.h"
#include "sound_player.h"
#include "state/keys.h"
#include "support/test_world.h"

using engine::AudioSource;
using engine::SceneObject;
using testing_support::TestWorld;

namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManager& addManager(const std::string& name = "SoundManager") {
    return w.add<SoundManager>(w.object(name));
  }

  // The component is added before the object is switched off, so an inactive source can exist from
  // the start of a test.
  AudioSource& source(const std::string& name, bool active = true) {
    SceneObject& o = w.object(name);
    AudioSource& s = o.addComponent<engine::AudioSource>();
    o.setActive(active);
    return s;
  }

  // What a fresh look at the progress file shows, without the frame commit that would normally follow.
  int onDisk(const char* key) {
    auto other = engine::SqliteProgressStore::open(engine::SqliteProgressStore::fileInDataDir(w.dir()));
    // The default of -1 means that the key is not on disk, which neither 0 nor 1 could show.
    return other->getInt(key, -1);
  }

  TestWorld w{{.physics = false}};
};

TEST_F(SoundManagerTest, SoundOffMutesTheSourcesOfThatMomentAndSavesTheChoice) {
  SoundManager& manager = addManager();
  AudioSource& playing = source("Music");
  AudioSource& hidden = source("Hidden", false);
  w.frames(1);

  // No frame runs between this call and the disk check, so the value found there was saved by the
  // call itself.
  manager.SoundOff();
  EXPECT_EQ(manager.soundMode, 0);
  EXPECT_TRUE(playing.mute);
  EXPECT_FALSE(hidden.mute) << "only active sources are muted";
  EXPECT_EQ(onDisk(keys::sound), 0) << "saved at once";

  AudioSource& later = source("SpawnedLater");
  w.frames(1);
  EXPECT_FALSE(later.mute) << "a source created after SoundOff is not muted";

  manager.SoundOn();
  EXPECT_EQ(manager.soundMode, 1);
  EXPECT_FALSE(playing.mute);
  EXPECT_EQ(onDisk(keys::sound), 1);
}

TEST(SoundManagerHeard, SoundOffLeavesLaterSourcesAudible) {
  // Needs its own world, because the fixture's has no audio.
  TestWorld loud{{.physics = false, .audio = true}};
  ASSERT_NE(loud.host().audio(), nullptr);
  auto& manager = loud.add<SoundManager>(loud.object("SoundManager"));
  Bgsoundscript& player = audio_test::addSoundPlayer(loud);
  loud.frames(1);
  manager.SoundOff();
  player.explusionsoundplay();
  loud.frames(10);
  EXPECT_LT(loud.host().peakLoudness(), audio_test::kSilent) << "the sound player was muted";

  // Created after SoundOff, on its own object, so hearing it proves that the muting is per source
  // and not global.
  SceneObject& spawned = loud.object("Blast");
  AudioSource& blast = spawned.addComponent<engine::AudioSource>();
  blast.playOneShot("explosion");
  loud.frames(10);
  EXPECT_GT(loud.host().peakLoudness(), audio_test::kHeard);
}

TEST_F(SoundManagerTest, SoundOnOffFlipsTheModeWithoutTouchingSourcesOrSaving) {
  SoundManager& manager = addManager();
  AudioSource& quiet = source("Quiet");
  // One source is muted and the other is not, so a toggle that touched the mute flags either way
  // would be noticed.
  quiet.setMute(true);
  AudioSource& loud = source("Loud");
  w.frames(1);
  // The mode starts at 1, so the first call gives 0 and the second gives 1.
  for (int expected : {0, 1}) {
    manager.SoundOnOff();
    EXPECT_EQ(manager.soundMode, expected);
    EXPECT_EQ(w.store().getInt(keys::sound, -1), expected);
    EXPECT_EQ(onDisk(keys::sound), -1) << "not saved before the frame ends";
    EXPECT_TRUE(quiet.mute);
    EXPECT_FALSE(loud.mute);
  }
  // Neither 0 nor 1, to show that the toggle tests for 1 and does not subtract: 7 becomes 1.
  manager.soundMode = 7;
  manager.SoundOnOff();
  EXPECT_EQ(manager.soundMode, 1) << "anything but 1 turns sound on";
}

TEST_F(SoundManagerTest, NewestInstanceWinsAndNeitherIsDestroyed) {
  SoundManager& older = addManager("Old");
  // Added second, so it takes over as the instance, while the older one keeps its object and its
  // mode.
  SoundManager& newer = addManager("New");
  w.frames(1);
  EXPECT_EQ(SoundManager::Instance(), &newer);
  EXPECT_TRUE(older.self());
  EXPECT_EQ(older.soundMode, 1);
}

TEST_F(SoundManagerTest, QuittingRecordsTheMode) {
  SoundManager& manager = addManager();
  w.frames(1);
  // Set directly, past SoundOff and its save, so the stored 0 can only come from quitting.
  manager.soundMode = 0;
  w.engine().quit();
  EXPECT_EQ(w.store().getInt(keys::sound, -1), 0);
}

TEST_F(SoundManagerTest, ScreenScalingTruncatesInSinglePrecision) {
  SoundManager& manager = addManager();
  struct Case {
    const char* op;
    float value;
    int width, height;
    float expected;
  };
  // A height of 48 scales to a tenth of the screen: 721 gives 72.1, cut to 72. The negative width
  // gives -128.1 and must become -128, so the cut is towards zero; rounding down would give -129.
  const Case cases[] = {
      {"GetHeight", 48, 1280, 720, 72},
      {"GetHeight", 48, 1280, 721, 72},
      {"GetWidth", 80, 1280, 720, 128},
      {"GetWidth", 0.5f, 1280, 720, 0},
      {"GetWidth", -80, 1281, 720, -128},
      // 10 * 100 / 480 * 1920 / 100 is 39.99999 in single precision (40 in double).
      {"GetHeight", 10, 1080, 1920, 39},
  };
  for (const Case& c : cases) {
    w.engine().system().screenWidth = c.width;
    w.engine().system().screenHeight = c.height;
    const engine::OperationInfo* op = manager.classInfo().operation(c.op);
    ASSERT_NE(op, nullptr) << c.op;
    const std::optional<float> got = op->call(manager, c.value);
    ASSERT_TRUE(got.has_value()) << c.op;
    // Exact equality is intended, since the results are whole numbers after the cut.
    EXPECT_EQ(*got, c.expected) << c.op << "(" << c.value << ") on " << c.width << "x" << c.height;
  }
}

TEST(SoundManagerLifetime, TearingDownTheEngineLeavesNoInstanceBehind) {
  {
    TestWorld w{{.physics = false}};
    auto& manager = w.add<SoundManager>(w.object("SoundManager"));
    // Instance is already set here, before a single frame has run.
    EXPECT_EQ(SoundManager::Instance(), &manager);
  }
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}

}  // namespace
