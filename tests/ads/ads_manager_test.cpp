/*
 * Drives the advert manager and its start-up component against simulated networks that answer only
 * when a test tells them to. A test wakes the start-up, answers a load or finishes a video, lets
 * frames pass, and then reads load counts, log lines and the progress store. The first network
 * goes through answerLoad and finishRewarded, the second through setSecondReady and
 * finishSecondVideo. The start-up flag, banner flag and level number are static, so they are set
 * again before each test.
 */
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads/ad_initialize.h"
#include "engine/log.h"
#include "menu/gui_managers.h"
#include "platform/ads/simulated_ads.h"
#include "support/test_world.h"

using engine::AdSlot;
using testing_support::TestWorld;

namespace {

// The start-up acts when its object first wakes, so its fields are set while the object sleeps.
adInitialize& addStartup(TestWorld& w, const std::string& ids = "") {
  engine::SceneObject& o = w.object("AdStartup");
  // Must come before the component is added, or it would wake with its identifiers still empty.
  o.setActive(false);
  adInitialize& s = w.add<adInitialize>(o);
  if (!ids.empty()) s.BannerId = s.InterstitialId = s.quillid = s.nimboRewardedVideo = ids;
  return s;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int linesContaining(const std::string& text) {
  int n = 0;
  for (const auto& l : engine::Log::lines()) n += l.find(text) != std::string::npos;
  return n;
}

// The manager and the start-up as the first scene carries them, on the scripted networks.
class AdsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // Left false by an earlier test's start-up, this would make the next start-up skip creating
    // the adverts.
    adInitialize::initializeOnce = true;
    AdsManager::BannerAtLeft = false;
    GuiManagers::lvlNumber = 0;
  }

  // Passing false gives a manager whose adverts were never created. Otherwise the identifiers are
  // filled in first and the object is switched on last, since waking is what uses them.
  AdsManager& start(bool withStartup = true) {
    AdsManager& m = w.add<AdsManager>(w.object("AdsManager"));
    if (withStartup) {
      adInitialize& s = addStartup(w);
      s.BannerId = "nimbo-app-1/1";
      s.InterstitialId = "nimbo-app-1/2";
      s.quillid = "1000001";
      s.nimboRewardedVideo = "nimbo-app-1/3";
      s.object().setActive(true);
    }
    w.frames(1);
    return m;
  }
  // Settles a pending load as filled or refused, then runs a frame before the test looks at the
  // outcome. The assertion fails if the simulated network does not accept the answer.
  void answer(AdSlot slot, bool ok = true) {
    std::string error;
    ASSERT_TRUE(ads().answerLoad(slot, ok, "No fill", error)) << error;
    w.frames(1);
  }
  // Ends the rewarded video on screen, with or without the reward, so a test can tell a plain
  // close from an earned one.
  void watchRewarded(bool earned) {
    std::string error;
    ASSERT_TRUE(ads().finishRewarded(earned, error)) << error;
    w.frames(1);
  }
  engine::SimulatedAds& ads() { return w.host().ads(); }
  engine::ProgressStore& store() { return w.store(); }

  TestWorld w{{.physics = false}};
};

TEST_F(AdsWorld, StartUpCreatesEveryAdvertOnceAndShowsBothBannersWithOneIdentifier) {
  // Starting from a stopped clock proves that the start-up itself puts the time scale back to 1.
  w.engine().setTimeScale(0);
  start();
  EXPECT_EQ(w.engine().time().timeScale, 1.0f);
  EXPECT_TRUE(AdsManager::BannerAtLeft);
  EXPECT_FALSE(adInitialize::initializeOnce);
  EXPECT_EQ(ads().loadsRequested(AdSlot::Interstitial), 1);
  EXPECT_EQ(ads().loadsRequested(AdSlot::Rewarded), 1);
  EXPECT_TRUE(ads().shown(AdSlot::Banner) && ads().shown(AdSlot::BannerMedium));
  EXPECT_TRUE(ads().second().isInitialized());
  EXPECT_EQ(ads().quill().gameId(), "1000001");
  ASSERT_EQ(ads().nimbo().banners().size(), 2u);

  // Woken again in the same run (its scene loaded again), it only resets the time scale.
  w.engine().setTimeScale(0);
  // The first start-up has cleared initializeOnce, so this second one must leave the load, banner
  // and initialisation counts as they were.
  w.add<adInitialize>(w.object("AgainStartup"));
  w.frames(1);
  EXPECT_EQ(w.engine().time().timeScale, 1.0f);
  EXPECT_EQ(ads().loadsRequested(AdSlot::Interstitial), 1);
  EXPECT_EQ(ads().nimbo().banners().size(), 2u);
  EXPECT_EQ(ads().quill().initializations(), 1);
}

TEST_F(AdsWorld, BeforeTheStartUpEveryOperationDoesNothing) {
  AdsManager& m = start(false);
  // Readiness is set on purpose: a show call must still put nothing on screen, because the network
  // was never initialised.
  ads().setSecondReady(true);
  // Every operation a button can bind to, except those that create the adverts.
  for (const engine::OperationInfo& op : m.classInfo().operations) {
    // A prefix test on lower-case "init"; the comparison is case-sensitive, so InitQuilladd has to
    // be named separately.
    if (op.name.rfind("init", 0) == 0 || op.name == "InitQuilladd" || op.name == "lvlLoad") continue;
    engine::OperationArg arg;
    // Operations that take a string get an empty one; the others get a default argument.
    if (op.arg == engine::ArgKind::String) arg = std::string();
    op.call(m, arg);
  }
  w.frames(1);
  EXPECT_EQ(ads().loadsRequested(AdSlot::Interstitial), 0);
  EXPECT_EQ(ads().loadsRequested(AdSlot::Rewarded), 0);
  EXPECT_FALSE(ads().fullScreenUp()) << "the second network is never initialised, so never ready";
  EXPECT_TRUE(ads().banners().empty());
}

TEST_F(AdsWorld, EachRewardedEventRunsItsHandlerOnceAndEveryCloseLoadsOnce) {
  start();
  for (int round = 1; round <= 4; ++round) {
    answer(AdSlot::Rewarded);
    w.engine().findBehaviours<AdsManager>().front()->ShowRewardBasedVideo();
    // Only even rounds earn the reward, which is why four rounds log four closes but two rewards.
    watchRewarded(round % 2 == 0);
    // The start-up asked for one load and each close asks for one more, so round 1 ends at 2 and
    // round 4 at 5.
    EXPECT_EQ(ads().loadsRequested(AdSlot::Rewarded), 1 + round);
  }
  EXPECT_EQ(linesContaining("HandleRewardBasedVideoLoaded event received."), 4);
  EXPECT_EQ(linesContaining("HandleRewardBasedVideoOpened event received"), 4);
  EXPECT_EQ(linesContaining("HandleRewardBasedVideoStarted event received"), 4);
  EXPECT_EQ(linesContaining("HandleRewardBasedVideoRewarded event received for 1 coins"), 2);
  EXPECT_EQ(linesContaining("HandleRewardBasedVideoClosed event received"), 4);
  // Asking again while none has loaded yet asks for one more and shows nothing.
  AdsManager::Instance()->ShowRewardBasedVideo();
  // Five requests after the rounds, plus the one made by this call.
  EXPECT_EQ(ads().loadsRequested(AdSlot::Rewarded), 6);
  EXPECT_FALSE(ads().fullScreenUp());
}

TEST_F(AdsWorld, FirstNetworkGrantFollowsTheRewardModeAndTheDragonInUse) {
  // One row of the table: the pending mode, the dragon in use, the stored level key and the
  // current level, followed by what the store must hold after the reward. For the row 20, 4, 2, 5
  // the key levels4 goes from 2 to 5, the score from 30 to 35, the cash stays at 1000, the mode
  // returns to 0 and the menu is loaded.
  struct Case {
    int mode;
    int dragon;
    int levelBefore;
    int level;
    int cashGained;
    int levelAfter;
    int scoreGained;
    bool returnsToMenu;
    int modeAfter;
  };
  const Case cases[] = {
      {10, 0, 0, 5, 100, 0, 0, false, 0},  // cash only
      {20, 4, 2, 5, 0, 5, 5, true, 0},     // skip unlocks the current level for dragon 4
      {20, 4, 5, 5, 0, 5, 0, true, 0},     // already there: nothing unlocked, still back to the menu
      {20, 4, 9, 5, 0, 9, 0, true, 0},     // never lowered
      {20, 20, 0, 5, 0, 0, 0, true, 0},    // a dragon outside the roster unlocks nothing
      {20, -1, 0, 5, 0, 0, 0, true, 0},   {0, 0, 0, 5, 0, 0, 0, false, 0},  // nothing pending
      {7, 0, 0, 5, 0, 0, 0, false, 7},  // an unknown mode is left as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", dragon " + std::to_string(c.dragon) + ", level key " +
                 std::to_string(c.levelBefore));
    TestWorld fresh{{.physics = false}};
    // The previous row's start-up cleared the flag, and without it this new world would have no
    // adverts to show.
    adInitialize::initializeOnce = true;
    engine::SimulatedAds& net = fresh.host().ads();
    fresh.add<AdsManager>(fresh.object("AdsManager"));
    addStartup(fresh, "id").object().setActive(true);
    fresh.frames(1);
    std::string error;
    ASSERT_TRUE(net.answerLoad(AdSlot::Rewarded, true, {}, error));
    fresh.frames(1);
    engine::ProgressStore& st = fresh.store();
    // Dragons outside 0 to 19 have no key of their own to compare, so levels4 is watched instead
    // and must stay untouched.
    const std::string key = "levels" + std::to_string(c.dragon < 0 || c.dragon > 19 ? 4 : c.dragon);
    st.setInt("freecash", c.mode);
    st.setInt("carselectednow", c.dragon);
    // Non-zero starting amounts show that the reward is added to the balance rather than written
    // over it.
    st.setInt("totalCash", 1000);
    st.setInt("Completedscore", 30);
    st.setInt(key, c.levelBefore);
    GuiManagers::lvlNumber = c.level;
    AdsManager::Instance()->ShowRewardBasedVideo();
    ASSERT_TRUE(net.finishRewarded(true, error)) << error;
    fresh.frames(1);
    EXPECT_EQ(st.getInt("totalCash"), 1000 + c.cashGained);
    EXPECT_EQ(st.getInt(key), c.levelAfter);
    EXPECT_EQ(st.getInt("Completedscore"), 30 + c.scoreGained);
    EXPECT_EQ(st.getInt("freecash"), c.modeAfter);
    // Expected in every row, even where the mode pays nothing.
    EXPECT_EQ(st.getString("GetReward"), "true");
    fresh.frames(26);
    // The return to the menu is delayed, so nextlvl is read only after these further frames.
    EXPECT_EQ(st.getInt("nextlvl"), c.returnsToMenu ? 10 : 0);
    fresh.frames(1);  // the menu load was asked for asynchronously
    EXPECT_EQ(fresh.engine().currentScene() == "MainMenuFinal", c.returnsToMenu);
  }
}

TEST_F(AdsWorld, SecondNetworkPaysOnlyAFinishedVideoAndKeepsTheModeOtherwise) {
  start();
  AdsManager& m = *AdsManager::Instance();
  const std::pair<engine::VideoResult, const char*> results[] = {{engine::VideoResult::Failed, "Failed"},
                                                                 {engine::VideoResult::Skipped, "Skipped"}};
  // The mode is set once, before the loop, so it has to survive both unpaid results for the
  // finished video below to pay its 100.
  store().setInt("freecash", 10);
  for (const auto& [result, name] : results) {
    ads().setSecondReady(true);
    m.ShowRewardedQuillADS();
    std::string error;
    ASSERT_TRUE(ads().finishSecondVideo(result, error)) << error;
    w.frames(1);
    EXPECT_TRUE(engine::Log::contains(std::string("No award given. Result was :: ") + name));
    EXPECT_EQ(store().getInt("freecash"), 10);
    EXPECT_EQ(store().getInt("totalCash"), 0);
  }
  // Made ready again for each video, as in the loop above.
  ads().setSecondReady(true);
  m.ShowRewardedQuillADS();
  std::string error;
  ASSERT_TRUE(ads().finishSecondVideo(engine::VideoResult::Finished, error));
  w.frames(1);
  EXPECT_EQ(store().getInt("totalCash"), 100);
  EXPECT_EQ(store().getInt("freecash"), 0);
  EXPECT_TRUE(engine::Log::contains("Watched full Video . Result was :: Finished"));
  // This world was built in code, not loaded from the build list: nothing to reload, and it says so.
  EXPECT_TRUE(engine::Log::contains("is not in the build list, so it is not reloaded"));
}

TEST_F(AdsWorld, InstanceFindsAManagerThatHasNotWokenAndKeepsItAcrossLoads) {
  engine::SceneObject& holder = w.object("Holder");
  holder.setActive(false);
  AdsManager& m = w.add<AdsManager>(holder);
  // Asked for while the holder is still asleep, so the lookup itself must find the manager and
  // mark its object to be kept.
  EXPECT_EQ(AdsManager::Instance(), &m);
  EXPECT_TRUE(holder.keptAcrossLoads());
  // Waking comes after the manager is already the known instance; a duplicate check that did not
  // compare the two would destroy it here.
  holder.setActive(true);
  w.frames(1);
  EXPECT_EQ(AdsManager::Instance(), &m);
  EXPECT_TRUE(m.self()) << "the manager found early is not mistaken for a copy";
}

TEST_F(AdsWorld, EmptyIdentifiersAreNamedAtStartUp) {
  w.add<AdsManager>(w.object("AdsManager"));
  // Called without identifiers because passing one would fill all four fields, and here quillid
  // alone must stay empty.
  adInitialize& s = addStartup(w);
  s.BannerId = "b";
  s.InterstitialId = "i";
  s.nimboRewardedVideo = "r";
  s.object().setActive(true);
  w.frames(1);
  EXPECT_TRUE(engine::Log::contains("adInitialize on 'AdStartup': field 'quillid' is empty"));
  // A filled field must not be reported, so the warning is shown to be specific.
  EXPECT_FALSE(engine::Log::contains("field 'BannerId' is empty"));
}

}  // namespace
