/*
 * Exercises the sound switch, which swaps two buttons, sets the engine's master volume and stores
 * the choice under keys::soundd as 10 for on or 20 for off. Most tests build a Switch in a fresh
 * world, run one frame so the behaviour starts, then press a button through the engine and read
 * back the buttons, the volume and the store. The sound player is added only where a sound
 * matters, and one test covers its absence. The last test uses a bare engine on a recording
 * device, because there the order of the device calls is the point.
 */
#include "audio/soundsbtn.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/sqlite/sqlite_progress_store.h"
#include "sound_player.h"
#include "state/keys.h"
#include "support/test_world.h"

using engine::SceneObject;
using testing_support::TestWorld;

namespace {

// The switch as a screen carries it: a panel with the behaviour and one button for each state,
// both bound to the panel's operations.
struct Switch {
  SceneObject* so = nullptr;
  SceneObject* sof = nullptr;
  soundsbtn* behaviour = nullptr;

  // The panel stays inactive until both references are filled in, so the behaviour cannot start
  // with so or sof unset. The buttons can be bound before the behaviour exists because a binding
  // holds only a reference and two names.
  Switch(engine::Engine& host, bool soActive, bool sofActive) {
    SceneObject& panel = host.createObject("SoundPanel");
    panel.setActive(false);
    so = &host.createObject("SoundOn", &panel);
    sof = &host.createObject("SoundOff", &panel);
    bind(so->addComponent<engine::Button>(), panel, "soundon");
    // Bindings go by name, so this has to match the operation letter for letter, odd spelling
    // included.
    bind(sof->addComponent<engine::Button>(), panel, "soudoff");
    so->setActive(soActive);
    sof->setActive(sofActive);
    behaviour = &static_cast<soundsbtn&>(panel.addBehaviour(std::make_unique<soundsbtn>()));
    behaviour->so = so->ref();
    behaviour->sof = sof->ref();
    panel.setActive(true);
  }
  static void bind(engine::Button& button, SceneObject& panel, const char* operation) {
    engine::ButtonBinding binding;
    binding.target = panel.ref();
    binding.className = "soundsbtn";
    binding.operation = operation;
    button.onClick.push_back(binding);
  }
  // Goes through the engine's click handling instead of calling the behaviour directly, so the
  // names given to bind are tested too.
  bool press(SceneObject& button) { return button.host().click(*button.component<engine::Button>(), button); }
};

// An empty stored means the key is never written, which differs from storing 0: the first run ends
// with 10 and volume 1, while a stored 0 stays 0 and leaves the volume at 0.4.
struct StartCase {
  const char* label;
  std::optional<int> stored;
  bool soShown, sofShown;
  float volume;
  std::optional<int> storedAfter;
};

TEST(soundsbtn, StartAppliesTheRememberedChoice) {
  // The scene starts with both buttons hidden and the volume at 0.4, so every change shows.
  const StartCase cases[] = {
      {"first run", std::nullopt, true, false, 1.0f, 10},
      {"on", 10, true, false, 1.0f, 10},
      {"off", 20, false, true, 0.0f, 20},
      {"zero is left alone", 0, false, false, 0.4f, 0},
      {"unknown code is left alone", 15, false, false, 0.4f, 15},
  };
  for (const StartCase& c : cases) {
    TestWorld w{{.physics = false}};
    if (c.stored) w.store().setInt(keys::soundd, *c.stored);
    w.engine().setMasterVolume(0.4f);
    Switch s(w.engine(), false, false);
    w.frames(1);
    EXPECT_EQ(s.so->activeSelf(), c.soShown) << c.label;
    EXPECT_EQ(s.sof->activeSelf(), c.sofShown) << c.label;
    EXPECT_FLOAT_EQ(w.engine().masterVolume(), c.volume) << c.label;
    EXPECT_EQ(w.store().hasKey(keys::soundd), c.storedAfter.has_value()) << c.label;
    // The fallback of -1 is none of the codes in the table, so a missing key cannot pass for a
    // stored value.
    EXPECT_EQ(w.store().getInt(keys::soundd, -1), c.storedAfter.value_or(-1)) << c.label;
  }
}

TEST(soundsbtn, ButtonsClickThenSwapThemselvesSetTheVolumeAndRememberIt) {
  TestWorld w{{.physics = false}};
  Bgsoundscript& player = audio_test::addSoundPlayer(w);
  Switch s(w.engine(), true, false);
  w.frames(1);
  struct Press {
    SceneObject* button;
    bool soShown;
    float volume;
    int stored;
  };
  // Off, on, then off again, so the third press starts from a state the switch made itself and not
  // from the one the test set up.
  const Press presses[] = {{s.so, false, 0.0f, 20}, {s.sof, true, 1.0f, 10}, {s.so, false, 0.0f, 20}};
  int clicks = 0;
  for (const Press& p : presses) {
    ASSERT_TRUE(s.press(*p.button)) << p.button->name();
    ++clicks;
    // The count runs across presses, so the third expects 3. The press that turns sound back on
    // must ask for the click as well, although the volume is 0 when it begins.
    EXPECT_EQ(player.object().component<engine::AudioSource>()->plays, clicks) << p.button->name();
    EXPECT_EQ(player.object().component<engine::AudioSource>()->lastClip, "click");
    EXPECT_EQ(s.so->activeSelf(), p.soShown) << p.button->name();
    EXPECT_EQ(s.sof->activeSelf(), !p.soShown) << p.button->name();
    EXPECT_FLOAT_EQ(w.engine().masterVolume(), p.volume) << p.button->name();
    EXPECT_EQ(w.store().getInt(keys::soundd), p.stored) << p.button->name();
    w.frames(1);
  }
}

TEST(soundsbtn, WithoutASoundPlayerTheSwitchStillWorks) {
  TestWorld w{{.physics = false}};
  // A player left over from an earlier test would make this one prove nothing.
  ASSERT_EQ(Bgsoundscript::Instance(), nullptr);
  Switch s(w.engine(), true, false);
  w.frames(1);
  ASSERT_TRUE(s.press(*s.so));
  EXPECT_FLOAT_EQ(w.engine().masterVolume(), 0.0f);
  EXPECT_EQ(w.store().getInt(keys::soundd), 20);
}

TEST(soundsbtn, SoundOffSilencesExplosionsAndSoundOnBringsThemBack) {
  TestWorld w{{.physics = false, .audio = true}};
  ASSERT_NE(w.host().audio(), nullptr);
  Bgsoundscript& player = audio_test::addSoundPlayer(w);
  player.impact = {};  // only the explosion is listened for
  Switch s(w.engine(), true, false);
  w.frames(1);
  for (auto [button, heard] : {std::pair{s.so, false}, std::pair{s.sof, true}}) {
    ASSERT_TRUE(s.press(*button));
    w.frames(1);
    // Clears the peak after the press has settled, so that only the explosion requested next is
    // measured.
    w.host().resetPeakLoudness();
    player.explusionsoundplay();
    w.frames(10);
    if (heard)
      EXPECT_GT(w.host().peakLoudness(), audio_test::kHeard) << button->name();
    else
      EXPECT_LT(w.host().peakLoudness(), audio_test::kSilent) << button->name();
  }
}

// Sees the calls the game makes on the sound device, in order, so the click can be shown to go out
// while the volume is still up.
class RecordingAudio : public engine::AudioBackend {
 public:
  std::vector<std::string> calls;
  // Ids are the clip's position plus one: the first clip loaded gets 1, and playOneShot finds its
  // name again at index 0.
  engine::ClipId loadClip(const std::string& path, std::string&) override {
    paths_.push_back(std::filesystem::path(path).stem().string());
    return static_cast<engine::ClipId>(paths_.size());
  }
  engine::VoiceId createVoice() override { return ++voices_; }
  void destroyVoice(engine::VoiceId) override {}
  void play(engine::VoiceId, engine::ClipId, bool) override {}
  void stop(engine::VoiceId) override {}
  void playOneShot(engine::VoiceId, engine::ClipId clip, float) override {
    calls.push_back("one-shot " + paths_.at(clip - 1));
  }
  void setGain(engine::VoiceId, float) override {}
  bool isPlaying(engine::VoiceId) const override { return false; }
  // The cast drops fractions, so this tells only whole volumes apart: 1.0 is logged as 1, but 0.4
  // would be logged as 0.
  void setMasterVolume(float v) override {
    calls.push_back("master volume " + std::to_string(static_cast<int>(v)));
  }
  void setMasterPause(bool) override {}
  void update() override {}

 private:
  std::vector<std::string> paths_;
  engine::VoiceId voices_ = 0;
};

TEST(soundsbtn, TheClickGoesOutBeforeTheVolumeChanges) {
  const auto dir = testing_support::freshTempDir("soundsbtn");
  auto store = engine::SqliteProgressStore::open(engine::SqliteProgressStore::fileInDataDir(dir));
  RecordingAudio device;
  {
    // The inner block destroys the engine while the store and device it points to still exist.
    // Only then is the store closed, and its folder is deleted last.
    engine::Engine host({.store = store.get(), .audio = &device, .assetsDir = KORVALEN_ASSETS_DIR});
    SceneObject& sounds = host.createObject("Sounds");
    sounds.setActive(false);
    sounds.addComponent<engine::AudioSource>();
    auto& player = static_cast<Bgsoundscript&>(sounds.addBehaviour(std::make_unique<Bgsoundscript>()));
    player.impact = {"click"};
    sounds.setActive(true);
    Switch s(host, true, false);
    host.frame(1.0f / 60);
    // Drops whatever was logged during start-up, so the list below holds the two presses alone.
    device.calls.clear();
    s.press(*s.so);
    s.press(*s.sof);
    // In the reverse order the first press would send its click out with the volume already at 0.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"one-shot click", "master volume 0", "one-shot click",
                                                      "master volume 1"}));
  }
  store.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
