// The desktop form: a thread of its own (the browser's is ad_network_main_loop.cpp).
#ifndef __EMSCRIPTEN__
#include "platform/ads/ad_network_thread.h"

namespace engine {

// The thread starts here, and thread_ is the last member declared, so the mutex, queue and flags
// exist before loop() uses them.
AdNetworkThread::AdNetworkThread() : thread_([this] { loop(); }) {}

AdNetworkThread::~AdNetworkThread() { stop(); }

void AdNetworkThread::connect(Post post) {
  std::lock_guard<std::mutex> lock(mutex_);
  post_ = std::move(post);
}

void AdNetworkThread::run(std::function<void()> job, double delaySeconds) {
  const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(delaySeconds > 0 ? delaySeconds : 0));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    // The counter breaks ties between equal due times, so such jobs run in the order they were
    // added.
    jobs_.emplace(std::make_pair(due, order_++), std::move(job));
  }
  wake_.notify_one();
}

void AdNetworkThread::raise(std::function<void()> event) {
  Post post;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copying the target lets it be called with the mutex released, so it may call back into this
    // class.
    post = post_;
  }
  if (post) post(std::move(event));
}

void AdNetworkThread::drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A job waiting here would block the very thread that has to run its marker.
  if (stopping_ || thread_.get_id() == std::this_thread::get_id()) return;
  const std::uint64_t wanted = ++marksAsked_;
  // A marker due now runs after every job that fell due before it.
  jobs_.emplace(std::make_pair(Clock::now(), order_++), [this] {
    std::lock_guard<std::mutex> inner(mutex_);
    ++marksDone_;
    drained_.notify_all();
  });
  wake_.notify_one();
  drained_.wait(lock, [&] { return marksDone_ >= wanted || stopping_; });
}

void AdNetworkThread::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  drained_.notify_all();
  // A job that calls stop() cannot join its own thread.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void AdNetworkThread::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (jobs_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto due = jobs_.begin()->first.first;
    if (Clock::now() < due) {
      // A new job or stop() can end this wait early, so the loop reads the front of the queue
      // again.
      wake_.wait_until(lock, due);
      continue;
    }
    auto job = std::move(jobs_.begin()->second);
    jobs_.erase(jobs_.begin());
    // Jobs call run() and raise(), which take this mutex, so holding it here would deadlock.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace engine
#endif
