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
  // condition) are looked at every pass. Routines that are not due cost the pass nothing. The
  // pass resumes the due ones in slot order with no sort: the polled list is built in slot order
  // (it is refilled by the pass itself) and the few clock waits that end are marked in a bitmap
  // by slot and merged in; a list a new routine put out of order goes through the bitmap whole.
  // Tasks live in fixed chunks, contiguous and never moved.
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
  static constexpr std::size_t kChunkBits = 8;  // 256 tasks a chunk
  static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;
  RoutineTask& slot(std::size_t s) const { return chunks_[s >> kChunkBits][s & (kChunk - 1)]; }
  RoutineTask* lookup(RoutineId id) const;
  bool markDue(RoutineId id);
  void resumeIfDue(RoutineId id, std::int64_t frame);
  void schedule(RoutineTask& t);
  void resume(RoutineTask& t);
  void finish(RoutineTask& t);
  bool due(const RoutineTask& t) const;

  Engine& engine_;
  std::vector<std::unique_ptr<RoutineTask[]>> chunks_;
  std::size_t slots_ = 0;  // slots handed out so far
  std::vector<std::size_t> free_;
  std::uint64_t serial_ = 0;
  std::size_t active_ = 0;
  std::vector<TimedCall> calls_;
  std::vector<Timed> gameTimed_;
  std::vector<Timed> realTimed_;
  std::vector<RoutineId> polled_;
  bool polledInOrder_ = true;  // polled_ is in slot order
  std::size_t lastPolledSlot_ = 0;
  std::vector<RoutineId> polledNow_;    // scratch of the pass, capacity kept
  std::vector<std::uint64_t> dueBits_;  // one bit a slot: due in this pass
  std::vector<RoutineId> dueId_;        // by slot: the id that was marked
};

}  // namespace engine
