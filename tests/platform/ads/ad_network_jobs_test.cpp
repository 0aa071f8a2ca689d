// The networks' jobs in both forms (their own thread on the desktop, main-loop jobs in the browser):
// due jobs run in the order they were asked for, a job waits for its delay, and stop drops the rest.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ads/ad_network_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits without sleeping the thread (the browser's form runs jobs only on drain here).
void spin(double seconds) {
  const auto end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Clock::now() < end) {
  }
}

TEST(AdNetworkJobs, DueJobsRunInOrderAndAJobWaitsForItsDelay) {
  engine::AdNetworkThread jobs;
  std::vector<std::string> ran;
  std::vector<std::string> raised;
  jobs.connect([&](std::function<void()> event) { event(); });
  jobs.run([&] { ran.push_back("later"); }, 0.15);
  jobs.run([&] { ran.push_back("first"); });
  jobs.run([&] {
    ran.push_back("second");
    // A job that asks for another due now: it runs after this one, by the next drain at the latest
    // (the desktop's thread may fall due past the first drain's mark, the browser's runs it at once).
    jobs.run([&] { ran.push_back("third"); });
    jobs.raise([&] { raised.push_back("from second"); });
  });
  jobs.drain();
  ASSERT_GE(ran.size(), 2u);
  EXPECT_EQ(ran[0], "first");
  EXPECT_EQ(ran[1], "second");
  EXPECT_EQ(raised, (std::vector<std::string>{"from second"}));
  jobs.drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
  spin(0.2);
  jobs.drain();
  EXPECT_EQ(ran.back(), "later");
  EXPECT_EQ(ran.size(), 4u);
}

TEST(AdNetworkJobs, StopDropsWhatIsStillWaitingAndTakesNoMore) {
  engine::AdNetworkThread jobs;
  int ran = 0;
  jobs.run([&] { ++ran; }, 0.05);
  jobs.stop();
  jobs.run([&] { ++ran; });
  spin(0.1);
  jobs.drain();
  EXPECT_EQ(ran, 0);
}

}  // namespace
