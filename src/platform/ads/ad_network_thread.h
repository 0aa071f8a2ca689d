// The simulated networks' own thread: it runs their jobs (answering a load, ending a video) when
// they fall due and raises the resulting events into the host's frame loop, as a real network's
// callbacks arrive from outside the game thread. In the browser, which gives the page no threads
// without cross-origin isolation, the same jobs run as jobs of the page's main loop between frames
// (ad_network_main_loop.cpp), in the same order, raising their events the same way.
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
#ifdef __EMSCRIPTEN__
  // Runs every job due by now (jobs they add that are due too), then sets the timer for the next.
  void runDue();
  void arm();
  static void onTimer(void* self);
  int timer_ = 0;
  bool running_ = false;
#else
  void loop();
#endif

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> jobs_;
  std::uint64_t order_ = 0;
#ifndef __EMSCRIPTEN__
  std::uint64_t marksAsked_ = 0;
  std::uint64_t marksDone_ = 0;
#endif
  bool stopping_ = false;
  Post post_;
#ifndef __EMSCRIPTEN__
  std::thread thread_;
#endif
};

}  // namespace engine
