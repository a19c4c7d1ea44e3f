#pragma once
// Waiting routines: C++20 coroutines owned by a component and resumed by the engine between
// frames. A routine runs synchronously up to its first wait. Each routine has exactly one owner
// (the component that started it) and one resumer (the engine); it dies with its owner's
// deactivation or destruction, or on request. Frames come from a pool, so starting and ending
// routines in steady state does not touch the heap.
//
//   engine::Routine Blink(Object* o) {
//     co_await engine::waitSeconds(0.5f);      // game time: stands still at time scale 0
//     o->setActive(false);
//     co_await engine::waitRealSeconds(0.5f);  // real time: runs on while paused
//     co_await Child();                        // runs another routine and waits for its end
//   }
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

class Scheduler;
struct RoutineTask;

// Fixed-size-class free lists for coroutine frames.
void* allocateFrame(std::size_t size);
void releaseFrame(void* p, std::size_t size);

enum class WaitKind : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, Condition };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double until = 0;               // clock value at which the wait ends
  bool (*test)(void*) = nullptr;  // condition waits: called with `self`
  void* self = nullptr;
};

// The task being resumed right now; awaiters record their wait on it.
RoutineTask* currentTask();

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();

    static void* operator new(std::size_t size) { return allocateFrame(size); }
    static void operator delete(void* p, std::size_t size) { releaseFrame(p, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a child of the current one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Records a wait on the current task. Fields go by register, not as a struct copied out of the
// frame just after it was written: that read back stalls, and it was most of a resume.
void recordWait(std::coroutine_handle<> h, WaitKind kind, double until, bool (*test)(void*),
                void* self) noexcept;

// Records a wait on the current task and suspends.
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) noexcept {
    recordWait(h, request.kind, request.until, request.test, request.self);
  }
  void await_resume() const noexcept {}
};

// Waits until the next frame's routine pass.
inline WaitAwaiter nextFrame() {
  return {{WaitKind::NextFrame}};
}
// Waits `seconds` of game time (scaled; stands still while the time scale is 0). A wait of 0 or
// less still lasts until the next frame.
WaitAwaiter waitSeconds(float seconds);
// Waits `seconds` of real time, and at least one frame.
WaitAwaiter waitRealSeconds(float seconds);

// Waits until `pred()` holds, testing once per frame from the next frame on.
template <class Pred>
struct ConditionAwaiter {
  Pred pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) noexcept {
    WaitAwaiter w{{WaitKind::Condition, 0,
                   [](void* self) {
                     return static_cast<bool>((static_cast<ConditionAwaiter*>(self)->pred)());
                   },
                   this}};
    w.await_suspend(h);
  }
  void await_resume() const noexcept {}
};
template <class Pred>
ConditionAwaiter<Pred> waitUntil(Pred pred) {
  return {std::move(pred)};
}

using RoutineId = std::uint64_t;

// Deadlines count as reached this close: frame times given as floats add up with rounding, and a
// wait of 0.1 s over five frames of 0.02 s must end on the fifth.
inline constexpr double kTimeEpsilon = 1e-5;

}  // namespace engine
