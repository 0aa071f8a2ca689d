// Timed sequences: coroutines owned by a behaviour that the host resumes once per frame, whatever the
// time scale. `co_await nextFrame()` waits one frame (a zero-second wait).
#pragma once

#include <exception>
#include <utility>

// The browser build's C++ library (libc++ 13) has coroutines only under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

namespace engine {

class Sequence {
 public:
  struct promise_type {
    std::exception_ptr fault;
    Sequence get_return_object() {
      return Sequence{coro::coroutine_handle<promise_type>::from_promise(*this)};
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { fault = std::current_exception(); }
  };

  Sequence() = default;
  explicit Sequence(coro::coroutine_handle<promise_type> h) : handle_(h) {}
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
  coro::coroutine_handle<promise_type> handle_;
};

// Awaiting this suspends the sequence until the next frame.
inline coro::suspend_always nextFrame() { return {}; }

}  // namespace engine
