/*
 * Drives simulated advert networks from load to close and checks the callbacks the game would see.
 * Most tests use TimedAds, where a network answers from its settings and a clock held by the test
 * decides when a card may be closed. A load becomes a job on the networks' thread, its answer is
 * posted to the engine, and a frame delivers it, so tests call settle before looking at results.
 * The last test uses the host's own networks, whose loads are answered by hand, to check what a
 * full-screen advert does to game time and sound.
 */
#include "platform/ads/simulated_ads.h"

#include <gtest/gtest.h>

#include "audio/sound_player.h"
#include "support/test_world.h"

using engine::AdMode;
using engine::FullScreenKind;
using engine::SimulatedAds;
using engine::VideoResult;
using testing_support::TestWorld;

namespace {

// Timed networks beside the test world's own, answering at once, on a clock the test moves.
struct TimedAds {
  // Events are posted to the engine instead of being run on the spot, so the callbacks run in a
  // frame and not on the networks' thread. The clock lambda keeps this object's address, so a
  // TimedAds must stay where it was built. now is declared after ads, but it already holds 100
  // when the constructor's body hands the clock over.
  explicit TimedAds(TestWorld& world, engine::AdSettings settings = quick())
      : w(world), ads(AdMode::Timed, settings) {
    ads.connect([e = &w.engine()](std::function<void()> event) { e->post(std::move(event)); });
    ads.setClock([this] { return now; });
  }
  // Members are destroyed in reverse order, so now goes before ads. Stopping first ends the
  // networks' work while the clock still has a value to read.
  ~TimedAds() { ads.stop(); }
  // Certain fill and no latency make an answer due at once. The three lengths differ (15, 20 and 5
  // seconds), so a card that took the wrong one would show it in secondsLeft.
  static engine::AdSettings quick() {
    engine::AdSettings s;
    s.nimbo = {1.0, 0.0, 15.0, true};
    s.quill = {1.0, 0.0, 20.0, true};
    s.interstitialLength = 5;
    return s;
  }
  // Lets the network thread answer, then hands its events to a frame.
  void settle() {
    // The order matters: drain runs the due jobs, which post their events, and the frame then
    // delivers them. The other way round the events would still be waiting on return.
    ads.thread().drain();
    w.frames(1);
  }
  TestWorld& w;
  SimulatedAds ads;
  double now = 100;
};

}  // namespace

TEST(SimulatedAds, TimedLoadsFillByTheirSettings) {
  struct Case {
    double fill;
    bool reachable;
    bool loaded;
    const char* message;
  };
  // The last case keeps a fill rate of 1 to show that an unreachable network fails whatever its
  // rate, and with a message of its own.
  const Case cases[] = {
      {1.0, true, true, ""}, {0.0, true, false, "No fill"}, {1.0, false, false, "Network unreachable"}};
  for (const Case& c : cases) {
    TestWorld w{{.physics = false}};
    engine::AdSettings s = TimedAds::quick();
    s.nimbo.fillRate = c.fill;
    s.nimbo.reachable = c.reachable;
    TimedAds t(w, s);
    engine::RewardedVideo& video = t.ads.first().rewardedVideo();
    std::string failed = "(none)";
    int loadedEvents = 0;
    video.onLoaded = [&] { ++loadedEvents; };
    video.onFailedToLoad = [&](const std::string& m) { failed = m; };
    // The interstitial comes from the same network as the video, so the one nimbo block decides
    // both outcomes.
    engine::Interstitial* inter = t.ads.first().createInterstitial("unit");
    video.load({}, "unit");
    inter->load({});
    t.settle();
    EXPECT_EQ(video.isLoaded(), c.loaded) << c.fill << " " << c.reachable;
    EXPECT_EQ(inter->isLoaded(), c.loaded);
    EXPECT_EQ(loadedEvents, c.loaded ? 1 : 0);
    // On a fill the text must still be the initial "(none)", which shows that the failure callback
    // was not called as well.
    EXPECT_EQ(failed, c.loaded ? "(none)" : c.message);
  }
}

TEST(SimulatedAds, WindowClosesACardOnlyOnceItsTimeHasRunAndLeavingEarlyPaysNothing) {
  TestWorld w{{.physics = false}};
  TimedAds t(w);
  engine::RewardedVideo& video = t.ads.first().rewardedVideo();
  std::vector<std::string> events;
  video.onOpening = [&] { events.push_back("opening"); };
  video.onStarted = [&] { events.push_back("started"); };
  video.onRewarded = [&](const engine::AdReward&) { events.push_back("rewarded"); };
  video.onClosed = [&] { events.push_back("closed"); };

  video.load({}, "unit");
  t.settle();
  video.show();
  engine::FullScreenAd card = t.ads.fullScreen();
  EXPECT_EQ(card.kind, FullScreenKind::Rewarded);
  // The card is shown at 100 on the test's clock with 15 seconds to run. At 110 there are 5 left
  // and close is refused; at 115 the time is up and the same call works.
  EXPECT_DOUBLE_EQ(card.secondsLeft, 15);
  EXPECT_FALSE(card.canClose);
  t.now += 10;
  EXPECT_DOUBLE_EQ(t.ads.fullScreen().secondsLeft, 5);
  t.ads.close();
  EXPECT_TRUE(t.ads.fullScreenUp()) << "a video cannot be closed before its end";
  t.now += 5;
  EXPECT_TRUE(t.ads.fullScreen().canClose);
  t.ads.close();
  t.settle();
  // The reward must arrive before the closing, so a game can settle it by the time onClosed runs.
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "started", "rewarded", "closed"}));

  events.clear();
  video.load({}, "unit");
  t.settle();
  video.show();
  t.ads.leaveEarly();
  t.settle();
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "started", "closed"})) << "left early: no reward";
  EXPECT_FALSE(t.ads.fullScreenUp());
}

TEST(SimulatedAds, SecondNetworkIsReadyAfterItsFetchAndReportsOneResultPerVideo) {
  TestWorld w{{.physics = false}};
  TimedAds t(w);
  engine::SecondAdNetwork& quill = t.ads.second();
  EXPECT_FALSE(quill.isReady()) << "nothing before it is initialised";
  quill.initialize("1234567");
  // No load call is needed: initialising starts the first fetch by itself, and settle lets it
  // arrive.
  t.settle();
  ASSERT_TRUE(quill.isReady());
  std::vector<VideoResult> results;
  quill.show([&](VideoResult r) { results.push_back(r); });
  EXPECT_FALSE(quill.isReady()) << "the shown video is used up";
  EXPECT_EQ(t.ads.fullScreen().kind, FullScreenKind::SecondVideo);
  t.ads.leaveEarly();
  t.settle();
  t.ads.leaveEarly();  // nothing up any more: no second result
  t.settle();
  EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Skipped});
  ASSERT_TRUE(quill.isReady()) << "it fetches the next video by itself";
  quill.show([&](VideoResult r) { results.push_back(r); });
  // Exactly the 20 seconds that quick gives this network's videos, so close is allowed and the
  // result is Finished.
  t.now += 20;
  t.ads.close();
  t.settle();
  EXPECT_EQ(results, (std::vector<VideoResult>{VideoResult::Skipped, VideoResult::Finished}));
  quill.show();  // without a result handler the end is reported to no one
  t.ads.leaveEarly();
  t.settle();
  EXPECT_EQ(results.size(), 2u);
}

TEST(SimulatedAds, BannersReportWhereTheyAreShown) {
  TestWorld w{{.physics = false}};
  TimedAds t(w);
  engine::BannerView* top =
      t.ads.first().createBanner("b", engine::BannerSize::FullWidth, engine::BannerPosition::Top);
  engine::BannerView* medium = t.ads.first().createBanner("b", engine::BannerSize::MediumRectangle,
                                                          engine::BannerPosition::BottomLeft);
  medium->show();  // shown before anything arrived: an empty space until it fills
  ASSERT_EQ(t.ads.banners().size(), 1u);
  EXPECT_FALSE(t.ads.banners()[0].filled);
  top->load({});
  medium->load({});
  // Shown while its load is still unanswered; the one settle below then fills both banners.
  top->show();
  t.settle();
  const auto shown = t.ads.banners();
  ASSERT_EQ(shown.size(), 2u);
  // The top banner is listed first although the medium one was shown earlier, so the list does not
  // follow the order of the show calls.
  EXPECT_EQ(shown[0].position, engine::BannerPosition::Top);
  EXPECT_EQ(shown[1].size, engine::BannerSize::MediumRectangle);
  EXPECT_TRUE(shown[0].filled && shown[1].filled);
  top->hide();
  EXPECT_EQ(t.ads.banners().size(), 1u);
}

TEST(SimulatedAds, GameStandsStillAndIsSilentWhileAFullScreenAdvertIsUp) {
  TestWorld w{{.physics = false, .audio = true}};
  engine::Engine& e = w.engine();
  engine::SceneObject& o = w.object("Music");
  engine::AudioSource& music = o.addComponent<engine::AudioSource>();
  music.clip = "collision";
  music.loop = true;
  w.frames(1);
  music.play();
  w.frames(5);
  EXPECT_GT(w.host().peakLoudness(), audio_test::kHeard);

  SimulatedAds& ads = w.host().ads();
  engine::Interstitial* inter = ads.first().createInterstitial("unit");
  inter->load({});
  std::string error;
  // The host's networks leave a load open until it is answered here, so the test picks the moment
  // and needs no clock.
  ASSERT_TRUE(ads.answerLoad(engine::AdSlot::Interstitial, true, {}, error)) << error;
  w.frames(1);
  inter->show();
  // Taken after show with no frame between, so even the first frame under the advert must leave
  // time and frame count alone.
  const double gameTime = e.time().time;
  const long frame = e.time().frameCount;
  // These frames let sound already on its way die out. Resetting the peak afterwards makes the
  // next five frames the only ones measured.
  w.frames(30);
  w.host().resetPeakLoudness();
  w.frames(5);
  EXPECT_EQ(e.time().time, gameTime);
  EXPECT_EQ(e.time().frameCount, frame);
  EXPECT_LT(w.host().peakLoudness(), audio_test::kSilent);
  EXPECT_FALSE(e.masterPaused()) << "the game's own sound switch is left alone";
  EXPECT_EQ(e.time().timeScale, 1.0f);

  ASSERT_TRUE(ads.closeInterstitial(error)) << error;
  w.frames(5);
  EXPECT_GT(e.time().time, gameTime);
  EXPECT_GT(w.host().peakLoudness(), audio_test::kHeard);

  // A game whose sound was switched off stays silent after the advert.
  e.setMasterPause(true);
  inter->load({});
  ASSERT_TRUE(ads.answerLoad(engine::AdSlot::Interstitial, true, {}, error));
  w.frames(1);
  inter->show();
  w.frames(3);
  ASSERT_TRUE(ads.closeInterstitial(error));
  w.frames(3);
  // The music was heard between the two adverts, and that old peak would fail the silence check if
  // it were not cleared.
  w.host().resetPeakLoudness();
  w.frames(5);
  EXPECT_TRUE(e.masterPaused());
  EXPECT_LT(w.host().peakLoudness(), audio_test::kSilent);
}
