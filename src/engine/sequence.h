// Timed sequences: coroutines owned by a behaviour that the host resumes once per frame, whatever the
// time scale. `co_await nextFrame()` waits one frame (a zero-second wait).
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

class Sequence {
 public:
  struct promise_type {
    std::exception_ptr fault;
    Sequence get_return_object() {
      return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { fault = std::current_exception(); }
  };

  Sequence() = default;
  explicit Sequence(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  // Runs the sequence up to its next wait. A fault inside it is rethrown here.
  void resume() {
    if (done()) return;
    handle_.resume();
    if (handle_.promise().fault) {
      auto f = std::exchange(handle_.promise().fault, nullptr);
      std::rethrow_exception(f);
    }
  }
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  std::coroutine_handle<promise_type> handle_;
};

// Awaiting this suspends the sequence until the next frame.
inline std::suspend_always nextFrame() { return {}; }

}  // namespace engine
