// The simulated networks' jobs as main-loop jobs of the browser page: one timer set for the earliest
// due job; when it fires, every job due by then runs in order and raises its events into the host's
// frame loop, which hands them to the game in the next frame in arrival order.
#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>

#include <algorithm>

#include "platform/ads/ad_network_thread.h"

namespace engine {

AdNetworkThread::AdNetworkThread() = default;

AdNetworkThread::~AdNetworkThread() { stop(); }

void AdNetworkThread::connect(Post post) { post_ = std::move(post); }

void AdNetworkThread::run(std::function<void()> job, double delaySeconds) {
  if (stopping_) return;
  const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0));
  jobs_.emplace(std::make_pair(due, order_++), std::move(job));
  if (!running_) arm();
}

void AdNetworkThread::raise(std::function<void()> event) {
  if (post_) post_(std::move(event));
}

void AdNetworkThread::drain() {
  if (!stopping_ && !running_) runDue();
}

void AdNetworkThread::stop() {
  stopping_ = true;
  jobs_.clear();
  if (timer_) emscripten_clear_timeout(timer_);
  timer_ = 0;
}

void AdNetworkThread::runDue() {
  running_ = true;
  while (!stopping_ && !jobs_.empty() && jobs_.begin()->first.first <= Clock::now()) {
    auto job = std::move(jobs_.begin()->second);
    jobs_.erase(jobs_.begin());
    job();
  }
  running_ = false;
  arm();
}

void AdNetworkThread::arm() {
  if (timer_) emscripten_clear_timeout(timer_);
  timer_ = 0;
  if (stopping_ || jobs_.empty()) return;
  const auto wait = jobs_.begin()->first.first - Clock::now();
  const double ms = std::max(0.0, std::chrono::duration<double, std::milli>(wait).count());
  timer_ = emscripten_set_timeout(&AdNetworkThread::onTimer, ms, this);
}

void AdNetworkThread::onTimer(void* self) {
  auto* t = static_cast<AdNetworkThread*>(self);
  t->timer_ = 0;
  t->runDue();
}

}  // namespace engine
#endif
