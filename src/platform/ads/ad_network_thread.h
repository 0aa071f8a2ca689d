// The simulated networks' own thread: it runs their jobs (answering a load, ending a video) when
// they fall due and raises the resulting events into the host's frame loop, as a real network's
// callbacks arrive from outside the game thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

class AdNetworkThread {
 public:
  using Post = std::function<void(std::function<void()>)>;

  AdNetworkThread();
  ~AdNetworkThread();
  AdNetworkThread(const AdNetworkThread&) = delete;
  AdNetworkThread& operator=(const AdNetworkThread&) = delete;

  // Where raised events go (Engine::post); events raised before this is set are dropped.
  void connect(Post post);
  // Runs `job` on this thread after `delaySeconds` of real time; jobs due together run in order.
  void run(std::function<void()> job, double delaySeconds = 0);
  // From a job: hands an event to the host, to run on the game thread.
  void raise(std::function<void()> event);
  // Waits until every job due by now has run and raised its events.
  void drain();
  // Stops the thread; jobs not yet run are dropped. Safe to call twice.
  void stop();

 private:
  using Clock = std::chrono::steady_clock;
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> jobs_;
  std::uint64_t order_ = 0;
  std::uint64_t marksAsked_ = 0;
  std::uint64_t marksDone_ = 0;
  bool stopping_ = false;
  Post post_;
  std::thread thread_;
};

}  // namespace engine
