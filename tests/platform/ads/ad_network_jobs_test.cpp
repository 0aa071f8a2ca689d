// The networks' jobs in both forms (their own thread on the desktop, main-loop jobs in the browser):
// due jobs run in the order they were asked for, a job waits for its delay, and stop drops the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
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

// What the jobs ran, in order; written on the networks' thread on the desktop, read by the test.
class Ran {
 public:
  void add(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_.push_back(name);
  }
  // The first `n` names (fewer when fewer ran).
  std::vector<std::string> first(std::size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    return {names_.begin(), names_.begin() + std::min(n, names_.size())};
  }
  std::vector<std::string> all() { return first(SIZE_MAX); }

 private:
  std::mutex mutex_;
  std::vector<std::string> names_;
};

TEST(AdNetworkJobs, DueJobsRunInOrderAndAJobWaitsForItsDelay) {
  engine::AdNetworkThread jobs;
  Ran ran;
  std::vector<std::string> raised;
  jobs.connect([&](std::function<void()> event) { event(); });
  jobs.run([&] { ran.add("later"); }, 0.5);
  jobs.run([&] { ran.add("first"); });
  jobs.run([&] {
    ran.add("second");
    // A job that asks for another due now: it runs after this one, by the next drain at the latest
    // (the desktop's thread may fall due past the first drain's mark, the browser's runs it at once).
    jobs.run([&] { ran.add("third"); });
    jobs.raise([&] { raised.push_back("from second"); });
  });
  jobs.drain();
  EXPECT_EQ(ran.first(2), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(raised, (std::vector<std::string>{"from second"}));
  jobs.drain();
  EXPECT_EQ(ran.first(3), (std::vector<std::string>{"first", "second", "third"}));
  spin(0.6);
  jobs.drain();
  EXPECT_EQ(ran.all(), (std::vector<std::string>{"first", "second", "third", "later"}));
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
