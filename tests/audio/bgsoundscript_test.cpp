/*
 * Checks the one-shot sound player: which clip each operation plays, what is really heard, and
 * which instance survives. Tests without audio read the play count and last clip from the source;
 * those with audio run frames and compare the peak loudness with two thresholds. The scene tests
 * write a small asset folder with two equal scenes and load them in turn, so that each load brings
 * a rival player.
 */
#include "audio/bgsoundscript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "sound_player.h"
#include "support/test_world.h"

using audio_test::addSoundPlayer;
using engine::AudioSource;
using testing_support::TestWorld;

namespace {

// Calls an operation by name, as a delayed call or a button does.
void call(engine::Behaviour& b, const std::string& op) {
  // An unknown name ends only this helper, not the calling test, which would go on and fail on its
  // play count.
  const engine::OperationInfo* info = b.classInfo().operation(op);
  ASSERT_NE(info, nullptr) << op;
  info->call(b, {});
}

TEST(Bgsoundscript, EachOperationPlaysItsOwnClipOnceWithoutReplacingTheSourceClip) {
  TestWorld w{{.physics = false}};
  Bgsoundscript& player = addSoundPlayer(w);
  AudioSource& source = *player.object().component<engine::AudioSource>();
  // A known clip is set so that a one-shot that replaced it would show at the end.
  source.clip = "music";
  const std::pair<const char*, const char*> cases[] = {
      {"clicksoundplay", "click"},
      {"completedsoundplayed", "success"},
      {"failedsoundplayed", "failure"},
      {"explusionsoundplay", "explosion"},
      {"explusionsoundshortplay", "explosion_short"},
      {"painsmallplay", "pain"},
      {"collisionsoundfruitsplay", "collision"},
  };
  for (const auto& [op, clip] : cases) {
    // Compared with the count just before, so each operation must add exactly one play to the
    // shared source.
    const int before = source.plays;
    call(player, op);
    EXPECT_EQ(source.plays, before + 1) << op;
    EXPECT_EQ(source.lastClip, clip) << op;
  }
  EXPECT_EQ(source.clip, "music") << "one-shots leave the source's own clip alone";
}

TEST(Bgsoundscript, ExplosionIsHeardAndOverlapsWhatTheSourceAlreadyPlays) {
  TestWorld w{{.physics = false, .audio = true}};
  ASSERT_NE(w.host().audio(), nullptr);
  Bgsoundscript& player = addSoundPlayer(w);
  w.frames(2);
  // Silence is confirmed first; otherwise the later loudness could come from something other than
  // the explosion.
  EXPECT_LT(w.host().peakLoudness(), audio_test::kSilent);
  Bgsoundscript::Instance()->explusionsoundplay();
  w.frames(10);
  EXPECT_GT(w.host().peakLoudness(), audio_test::kHeard);

  AudioSource& source = *player.object().component<engine::AudioSource>();
  source.clip = "collision";
  // Looping keeps the clip from ending by itself, so only the one-shot could have stopped it.
  source.loop = true;
  source.play();
  player.explusionsoundplay();
  w.frames(2);
  EXPECT_TRUE(source.isPlaying()) << "the one-shot does not stop the looping clip";
}

TEST(Bgsoundscript, UnsetClipPlaysNothing) {
  TestWorld w{{.physics = false, .audio = true}};
  Bgsoundscript& player = addSoundPlayer(w);
  player.painsmall = {};
  player.painsmallplay();
  w.frames(10);
  EXPECT_EQ(player.object().component<engine::AudioSource>()->plays, 0);
  EXPECT_LT(w.host().peakLoudness(), audio_test::kSilent);
}

TEST(Bgsoundscript, WithoutAnAudioSourcePlaysNothing) {
  TestWorld w{{.physics = false}};
  engine::SceneObject& o = w.object("NoSource");
  auto& player = w.add<Bgsoundscript>(o);
  player.explusionsound = {"explosion"};
  o.addComponent<engine::AudioSource>();  // a source added after waking is not the player's
  player.explusionsoundplay();
  w.frames(1);
  // The reference was settled on waking, when there was no source, and stays empty.
  EXPECT_EQ(player.audioSource.get(), nullptr);
  EXPECT_EQ(o.component<engine::AudioSource>()->plays, 0);
}

TEST(Bgsoundscript, TearingDownTheEngineLeavesNoInstanceBehind) {
  {
    // The inner scope destroys this world before the instance is checked; a pointer left behind
    // would dangle and make the next player look like a copy.
    TestWorld w{{.physics = false}};
    Bgsoundscript& player = addSoundPlayer(w);
    EXPECT_EQ(Bgsoundscript::Instance(), &player);
  }
  EXPECT_EQ(Bgsoundscript::Instance(), nullptr);
  // The next world's player is the first of its run, so it is kept rather than destroyed as a copy.
  TestWorld next{{.physics = false}};
  Bgsoundscript& player = addSoundPlayer(next);
  next.frames(1);
  EXPECT_EQ(Bgsoundscript::Instance(), &player);
  EXPECT_TRUE(player.self());
}

class BgsoundscriptAcrossScenes : public ::testing::Test {
 protected:
  // Both scenes hold the same objects, a player and a piece of scenery, so a load brings a second
  // player and something that must survive beside it. The files are written before the world is
  // created, since the world is given this folder as its assets.
  BgsoundscriptAcrossScenes() {
    write(assets / "scenes/index.json",
          R"({"scenes":[{"name":"A","file":"scenes/a.json"},{"name":"B","file":"scenes/b.json"}]})");
    const std::string scene = R"({"objects":[
      {"name":"Sounds","components":[{"type":"AudioSource"},{"type":"Bgsoundscript","explusionsound":"explosion"}]},
      {"name":"Scenery"}]})";
    write(assets / "scenes/a.json", scene);
    write(assets / "scenes/b.json", scene);
    std::filesystem::create_directories(assets / "templates");
    std::filesystem::create_directories(assets / "sounds");
    // The real clip is copied because the scenes name it and this folder takes the place of the
    // usual assets.
    std::filesystem::copy_file(std::filesystem::path(KORVALEN_ASSETS_DIR) / "sounds/explosion.wav",
                               assets / "sounds/explosion.wav");
    w = std::make_unique<TestWorld>(testing_support::WorldOptions{.physics = false, .assetsDir = assets});
  }
  ~BgsoundscriptAcrossScenes() override {
    // The world goes first, so nothing is using the folder when it is deleted.
    w.reset();
    std::filesystem::remove_all(assets);
  }

  static void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  // Leaves out players whose object is already being destroyed, as a copy may still be listed
  // then.
  int playersAlive() const {
    int n = 0;
    for (auto* b : w->engine().findBehaviours<Bgsoundscript>(true))
      if (!b->object().destroying()) ++n;
    return n;
  }

  std::filesystem::path assets = testing_support::freshTempDir("audio-assets");
  std::unique_ptr<TestWorld> w;
};

TEST_F(BgsoundscriptAcrossScenes, FirstInstanceWinsOverTwoLaterLoads) {
  ASSERT_TRUE(w->engine().loadSceneNow("A"));
  w->frames(1);
  Bgsoundscript* first = Bgsoundscript::Instance();
  ASSERT_NE(first, nullptr);
  // Held as a reference that can be tested later, so the loop can tell whether the first object is
  // still alive.
  const engine::ObjectRef firstObject = first->self();
  EXPECT_TRUE(first->object().keptAcrossLoads());

  // Going to B and back to A covers both a different scene and the player's own scene loaded
  // again.
  for (const char* scene : {"B", "A"}) {
    ASSERT_TRUE(w->engine().loadSceneNow(scene)) << scene;
    w->frames(1);
    EXPECT_EQ(Bgsoundscript::Instance(), first) << scene;
    EXPECT_TRUE(firstObject) << scene;
    EXPECT_EQ(playersAlive(), 1) << "the copy in " << scene << " destroyed its own object";
    ASSERT_NE(w->engine().findByPath("Scenery"), nullptr) << "the rest of " << scene << " stays";
  }
  const int before = first->audioSource->plays;
  first->explusionsoundplay();
  EXPECT_EQ(first->audioSource->plays, before + 1) << "the survivor still plays on its own source";
}

}  // namespace
