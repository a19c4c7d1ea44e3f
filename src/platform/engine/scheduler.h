#pragma once
// Runs the routines and timed calls of one engine. Internal to the engine; components use the
// Component routine and invoke calls.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {

class Component;
class Engine;

struct RoutineTask {
  RoutineId id = 0;  // 0: free slot
  Component* owner = nullptr;
  Engine* engine = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;
  WaitRequest wait;
  std::int64_t suspendFrame = 0;
  bool running = false;
  bool cancelled = false;
};

class Scheduler {
 public:
  // A routine waiting on a clock sits in a heap by deadline; the others (next frame, a
  // condition) are looked at every pass. Routines that are not due cost the pass nothing.
  struct Timed {
    double until;
    RoutineId id;
  };

  explicit Scheduler(Engine& engine);
  ~Scheduler();

  RoutineId start(Component& owner, Routine r);
  void stop(RoutineId id);
  void stopAll(const Component& owner);
  bool running(RoutineId id) const;
  std::size_t activeCount() const { return active_; }
  // The routine pass: resumes every routine whose wait is over (none in the frame it suspended).
  void resumeDue();

  void invoke(Component& owner, std::string op, double due);
  void cancelInvoke(const Component& owner, std::string_view op);
  bool isInvoking(const Component& owner, std::string_view op) const;
  void runDueInvokes();

 private:
  struct TimedCall {
    Component* owner;
    std::weak_ptr<char> life;
    std::string op;
    double due;
  };
  RoutineTask* lookup(RoutineId id) const;
  void schedule(RoutineTask& t);
  void resume(RoutineTask& t);
  void finish(RoutineTask& t);
  bool due(const RoutineTask& t) const;

  Engine& engine_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  std::vector<std::size_t> free_;
  std::uint64_t serial_ = 0;
  std::size_t active_ = 0;
  std::vector<TimedCall> calls_;
  std::vector<Timed> gameTimed_;
  std::vector<Timed> realTimed_;
  std::vector<RoutineId> polled_;
  std::vector<RoutineId> dueNow_;  // scratch of the pass, capacity kept
  std::vector<RoutineId> polledNow_;
};

}  // namespace engine
