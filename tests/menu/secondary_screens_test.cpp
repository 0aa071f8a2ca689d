/*
 * Drives the menu's smaller screens and read-outs in a test world without physics, and checks what
 * they show, store and load. Most tests follow one pattern: put values in the store, build the
 * objects a behaviour refers to, run a frame so that it starts, then call the button's method.
 * Results are read from the store, the labels, the active flags or the log.
 */
#include <gtest/gtest.h>

#include <optional>

#include "menu/car_selection_manager.h"
#include "menu/guiscript.h"
#include "menu/lvlslct.h"
#include "menu/read_outs.h"
#include "menu/timer_format.h"
#include "state/keys.h"
#include "support/test_world.h"

using engine::SceneObject;
using testing_support::TestWorld;

namespace {

// Whole hours fall away: 3725 is 1 h 2 min 5 s and reads 02:05. Division truncates towards zero,
// so for -65 both parts carry a minus sign. INT32_MAX leaves 847 s after whole hours, which is
// 14:07.
TEST(TimerFormat, MinutesAndSecondsWithHoursDropped) {
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"},     {59, "00:59"},    {65, "01:05"},        {3600, "00:00"},       {3725, "02:05"},
      {86399, "59:59"}, {-65, "-01:-05"}, {INT32_MAX, "14:07"}, {INT32_MIN, "-14:-08"}};
  for (auto [seconds, text] : cases) EXPECT_EQ(TimerFormat::FormatTime(seconds), text) << seconds;
}

TEST(TimerFormat, FontSizeFromTheShorterSide) {
  TestWorld w{{.physics = false}};
  w.engine().system().screenWidth = 1080;
  w.engine().system().screenHeight = 1920;
  // The shorter side is divided by the argument in whole numbers: 1080 / 20 is 54, and 1080 / 1081
  // drops to 0.
  EXPECT_EQ(TimerFormat::getFontSize(20), 54);
  EXPECT_EQ(TimerFormat::getFontSize(1081), 0);
  EXPECT_EQ(TimerFormat::getFontSize(0), 0);  // callers pass a positive size; 0 does not divide by zero
}

TEST(ReadOuts, CashReadOutGivesTestCashAndFollowsTheStore) {
  TestWorld w{{.physics = false}};
  w.store().setInt(keys::totalCash, 250);
  w.store().setInt(keys::Completedscore, 35);
  SceneObject& o = w.object("ReadOuts");
  o.addComponent<engine::Label>();
  SceneObject& score = w.object("Score");
  score.addComponent<engine::Label>();
  auto& cash = w.add<totalCash>(o);
  cash.cashtotal.object = o.ref();
  auto& achi = w.add<ACHI>(score);
  achi.achii.object = score.ref();
  w.frames(1);
  EXPECT_EQ(w.store().getInt(keys::totalCash), 100000);
  EXPECT_EQ(o.component<engine::Label>()->text, "CASH :100000");
  EXPECT_EQ(score.component<engine::Label>()->text, "35");
  // The first frame raised the stored 250 to 100000. Changing it afterwards shows that this is not
  // repeated: -7 stays and the label follows.
  w.store().setInt(keys::totalCash, -7);
  w.frames(1);
  EXPECT_EQ(o.component<engine::Label>()->text, "CASH :-7");
}

// The recorded number is the option's index plus 2, and a later active option replaces an earlier
// one: with the first and third active the result is 2 + 2 = 4.
TEST(CarSelectionManager, TheLastActiveOptionIsRecordedThenTheScreensSceneLoads) {
  struct Case {
    bool active[3];
    std::optional<int> car;
  };
  const Case cases[] = {{{false, true, false}, 3},
                        {{true, false, true}, 4},
                        {{true, false, false}, 2},
                        {{false, false, false}, std::nullopt}};
  for (const Case& c : cases) {
    TestWorld w{{.physics = false}};
    SceneObject& screen = w.object("Screen");
    auto& manager = w.add<CarSelectionManager>(screen);
    for (int i = 0; i < 3; ++i) {
      SceneObject& option = w.object("Option" + std::to_string(i), &screen);
      option.setActive(c.active[i]);
      manager.pos.push_back(option.ref());
    }
    w.frames(1);
    manager.CarslectionBtn();
    // With no active option nothing is written, so the key stays absent and reading it gives 0.
    EXPECT_EQ(w.store().hasKey(keys::car), c.car.has_value());
    EXPECT_EQ(w.store().getInt(keys::car), c.car.value_or(0));
    w.frames(1);
    EXPECT_EQ(w.engine().currentScene(), "MainMenu");
  }
}

TEST(guiscript, MuteSwitchReachesSourcesOnActiveObjectsOnly) {
  TestWorld w{{.physics = false}};
  // Must be stored before the first frame, in which guiscript acts on it: the panels swap and the
  // stored value becomes 1.
  w.store().setInt(keys::complethogya, 10);
  SceneObject& menuObject = w.object("Menu");
  SceneObject& mainPanel = w.object("Main", &menuObject);
  SceneObject& levels = w.object("Levels", &menuObject);
  levels.setActive(false);
  SceneObject& on = w.object("On");
  SceneObject& off = w.object("Off");
  SceneObject& music = w.object("Music");
  music.addComponent<engine::AudioSource>();
  SceneObject& asleep = w.object("Asleep");
  asleep.addComponent<engine::AudioSource>();
  // An inactive object's source is passed over by the switch, so its mute flag stays false below.
  asleep.setActive(false);
  auto& g = w.add<guiscript>(menuObject);
  g.mainmenu = mainPanel.ref();
  g.levels = levels.ref();
  g.soundon = on.ref();
  g.soundoff = off.ref();
  w.frames(1);
  EXPECT_FALSE(mainPanel.activeSelf());  // "complethogya" 10 opens the levels panel
  EXPECT_TRUE(levels.activeSelf());
  EXPECT_EQ(w.store().getInt(keys::complethogya), 1);

  // Mutes the sources found at the moment of the call and stores the choice as 0.
  g.soundofff();
  EXPECT_TRUE(music.component<engine::AudioSource>()->mute);
  EXPECT_FALSE(asleep.component<engine::AudioSource>()->mute);
  EXPECT_EQ(g.soundMode, 0);
  EXPECT_EQ(w.store().getInt(keys::sound), 0);
  SceneObject& later = w.object("Later");
  later.addComponent<engine::AudioSource>();
  EXPECT_FALSE(later.component<engine::AudioSource>()->mute);  // made after the switch: keeps its own setting
  g.soundonn();
  EXPECT_FALSE(music.component<engine::AudioSource>()->mute);
  // With sound on, the object held in soundoff is the active one and the one in soundon is hidden.
  EXPECT_TRUE(off.activeSelf());
  EXPECT_FALSE(on.activeSelf());
  EXPECT_EQ(w.store().getInt(keys::sound), 1);
}

TEST(lvlslct, ButtonsOpenUpToTheStoredLevelAndNeverClose) {
  struct Case {
    std::optional<int> levels;
    int open;
  };
  // The number of open buttons is the stored level plus one, kept between 0 and the six that
  // exist: 5 and 40 both give 6, -2 gives 0, and no stored value counts as level 0.
  const Case cases[] = {{std::nullopt, 1}, {5, 6}, {40, 6}, {-2, 0}, {2, 3}};
  for (const Case& c : cases) {
    TestWorld w{{.physics = false}};
    if (c.levels) w.store().setInt(keys::levels, *c.levels);
    SceneObject& screen = w.object("Screen");
    auto& s = w.add<lvlslct>(screen);
    for (int i = 0; i < 6; ++i) {
      SceneObject& b = w.object("Level" + std::to_string(i + 1), &screen);
      // Closed to begin with, so a button found open was opened by the behaviour.
      b.addComponent<engine::Button>().interactable = false;
      s.LevelsToUnlock.push_back(b.ref());
    }
    w.frames(1);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(s.LevelsToUnlock[i]->component<engine::Button>()->interactable, i < c.open)
          << c.levels.value_or(-99) << " " << i;
    // Lowering the stored level to 0 would leave one button open if the state were worked out
    // afresh; those already opened must stay open.
    w.store().setInt(keys::levels, 0);
    w.frames(1);
    for (int i = 0; i < c.open; ++i)
      EXPECT_TRUE(s.LevelsToUnlock[i]->component<engine::Button>()->interactable);
  }
}

// This world has no scene called level 3, so the logged refusal marks the moment at which the load
// is tried.
TEST(lvlslct, ALevelButtonShowsLoadingAndLoadsItsSceneFourSecondsLater) {
  TestWorld w{{.physics = false}};
  SceneObject& screen = w.object("Screen");
  SceneObject& loadingObject = w.object("Loading", &screen);
  loadingObject.setActive(false);
  auto& s = w.add<lvlslct>(screen);
  s.loading = loadingObject.ref();
  w.frames(1);
  s.selection3(3);
  EXPECT_TRUE(loadingObject.activeSelf());
  EXPECT_EQ(w.store().getInt(keys::levelselect), 3);
  // Four seconds are 240 frames: after 239 nothing has been asked for, and three more go past the
  // mark.
  w.frames(239);
  EXPECT_FALSE(engine::Log::contains("'level 3'"));
  w.frames(3);
  EXPECT_TRUE(engine::Log::contains("no scene named 'level 3'"));
  // The refused load leaves the current scene in place, with its loading panel still showing.
  EXPECT_TRUE(loadingObject.activeSelf());
}

}  // namespace
