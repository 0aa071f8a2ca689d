// The networks decide on their own thread and the frame loop runs their events. Built into the normal
// suite and, with -fsanitize=thread, into the thread-sanitizer stage, where any unguarded sharing
// between the two threads is reported.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ads/simulated_ads.h"
#include "support/test_world.h"

using testing_support::TestWorld;

TEST(AdHandoff, EventsRaisedWhileFramesRunAreHandledOnTheGameThreadInArrivalOrder) {
  TestWorld w{{.physics = false}};
  engine::AdNetworkThread& net = w.host().ads().thread();
  const auto gameThread = std::this_thread::get_id();
  constexpr int kEvents = 3000;
  std::vector<int> handled;
  bool offThread = false;
  // Raised from the network thread in bursts while the game thread keeps running frames.
  for (int i = 0; i < kEvents; ++i) {
    net.run([&net, &handled, &offThread, gameThread, i] {
      net.raise([&handled, &offThread, gameThread, i] {
        offThread = offThread || std::this_thread::get_id() != gameThread;
        handled.push_back(i);
      });
    });
    if (i % 97 == 0) w.frames(1);
  }
  for (int guard = 0; guard < 10000 && static_cast<int>(handled.size()) < kEvents; ++guard) {
    w.frames(1);
    if (guard % 100 == 99) net.drain();
  }
  ASSERT_EQ(static_cast<int>(handled.size()), kEvents);
  EXPECT_FALSE(offThread) << "a handler ran off the game thread";
  for (int i = 0; i < kEvents; ++i) ASSERT_EQ(handled[i], i) << "out of arrival order";
}

TEST(AdHandoff, AnEventHandedOverIsHandledInTheNextFrameBeforeAnyHook) {
  TestWorld w{{.physics = false}};
  engine::SimulatedAds& ads = w.host().ads();
  engine::RewardedVideo& video = ads.first().rewardedVideo();
  long loadedInFrame = -1;
  video.onLoaded = [&] { loadedInFrame = w.engine().time().frameCount; };
  video.load({}, "unit");
  std::string error;
  ASSERT_TRUE(ads.answerLoad(engine::AdSlot::Rewarded, true, {}, error)) << error;
  EXPECT_FALSE(video.isLoaded()) << "the answer lands with its event, in the frame loop";
  const long before = w.engine().time().frameCount;
  w.frames(1);
  EXPECT_EQ(loadedInFrame, before + 1);
  EXPECT_TRUE(video.isLoaded());
}

TEST(AdHandoff, StoppedNetworkThreadRaisesNothingAndStopsOnce) {
  TestWorld w{{.physics = false}};
  engine::AdNetworkThread& net = w.host().ads().thread();
  bool ran = false;
  net.stop();
  net.run([&] { ran = true; });
  net.drain();
  net.stop();
  w.frames(2);
  EXPECT_FALSE(ran);
}
