// Timed routines: C++20 coroutines started by a component.
//
//   Routine Blink() {
//     co_await Seconds(_delay);
//     Shown.Raise();
//     co_await NextFrame();
//   }
//   StartRoutine(Blink());
//
// A routine runs synchronously up to its first wait; every wait, even zero seconds, resumes on a
// later frame. Awaiting another Routine runs it to its end first. An exception leaving a nested
// routine goes on in the awaiting one, as from a call; one that leaves the outermost routine stops
// the whole routine and is logged.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace np {

class RoutineScheduler;
struct RoutineTask;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame, FixedStep };

class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;  // of a nested routine, for the awaiting one to rethrow

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }
  Handle GetHandle() const { return h_; }

  // Awaiting a routine runs it as a nested step of the awaiting one.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() const& noexcept { return {h_}; }
  Awaiter operator co_await() const&& noexcept { return {h_}; }

 private:
  Handle h_;
};

// Handle to a started routine; stopping a finished routine does nothing.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame}; }
inline WaitAwaiter Seconds(double s) { return {WaitKind::Seconds, s}; }
inline WaitAwaiter RealSeconds(double s) { return {WaitKind::RealSeconds, s}; }
inline WaitAwaiter WaitUntil(std::function<bool()> c) { return {WaitKind::Until, 0, std::move(c)}; }
inline WaitAwaiter WaitWhile(std::function<bool()> c) {
  return {WaitKind::Until, 0, [c = std::move(c)] { return !c(); }};
}
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline WaitAwaiter NextFixedStep() { return {WaitKind::FixedStep}; }

}  // namespace np
