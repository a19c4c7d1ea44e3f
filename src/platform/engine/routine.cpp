/*
 * Runs waiting routines and timed calls for components, with coroutine frames drawn from
 * per-thread free lists. Starting a routine takes a slot and runs it at once to its first
 * suspension; the awaiter writes the wait onto the current task, and the scheduler files the
 * task's id in a time heap or the polled list. The per-frame pass takes out what may be due,
 * resumes it in slot order and files it again. Ids carry a serial number, so queue entries of
 * ended routines are recognised as stale and dropped later.
 */
#include "platform/engine/routine.h"
#include "platform/engine/type_registry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <functional>
#include <new>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scheduler.h"

namespace engine {
namespace {

// Size classes for coroutine frames: 64 bytes up to 4 KiB in powers of two.
constexpr std::size_t kClasses = 7;
constexpr std::size_t kSmallest = 64;

struct FreeNode {
  FreeNode* next;
};

struct FramePool {
  std::array<FreeNode*, kClasses> heads{};
  ~FramePool() {
    for (FreeNode* h : heads)
      while (h) {
        FreeNode* n = h->next;
        ::operator delete(h);
        h = n;
      }
  }
};

thread_local FramePool pool;
thread_local RoutineTask* current = nullptr;

// Picks the smallest class that holds size, or -1 when it exceeds the largest. For 200 bytes the
// caps 64 and 128 are too small and 256 fits, so the result is 2 and a fresh block is 64 << 2 =
// 256 bytes.
int classOf(std::size_t size) {
  std::size_t cap = kSmallest;
  for (std::size_t i = 0; i < kClasses; ++i, cap *= 2)
    if (size <= cap) return static_cast<int>(i);
  return -1;
}

}  // namespace

void* allocateFrame(std::size_t size) {
  int c = classOf(size);
  if (c < 0) return ::operator new(size);
  FreeNode*& head = pool.heads[static_cast<std::size_t>(c)];
  if (head) {
    FreeNode* n = head;
    head = n->next;
    return n;
  }
  // The block gets the class's full size, not the requested one, because a later frame of any size
  // in that class may reuse it.
  return ::operator new(kSmallest << c);
}

// size must be the one given to allocateFrame: the class is worked out again from it, and a
// different class would put the block on a list for larger or smaller frames.
void releaseFrame(void* p, std::size_t size) {
  int c = classOf(size);
  if (c < 0) {
    ::operator delete(p);
    return;
  }
  auto* n = static_cast<FreeNode*>(p);
  n->next = pool.heads[static_cast<std::size_t>(c)];
  pool.heads[static_cast<std::size_t>(c)] = n;
}

RoutineTask* currentTask() {
  return current;
}

// Returning from here lets the coroutine go on to its final suspension, so a failed child still
// hands control back to the routine awaiting it. Errors go to the owner's hook report if there is
// an owner, else to the log.
void Routine::promise_type::unhandled_exception() {
  if (!current || !current->engine) return;
  if (current->owner) return reportHookException(*current->owner, "routine");
  try {
    throw;
  } catch (const std::exception& e) {
    current->engine->logError(std::string("routine threw: ") + e.what());
  } catch (...) {
    current->engine->logError("routine threw an exception that is not a std::exception");
  }
}

void recordWait(std::coroutine_handle<> h, WaitKind kind, double until, bool (*test)(void*),
                void* self) noexcept {
  RoutineTask* t = current;
  if (!t) return;
  // The innermost suspended coroutine is the one to resume; a parent waiting for a child is
  // continued by the child's end.
  t->leaf = h;
  t->wait.kind = kind;
  t->wait.until = until;
  t->wait.test = test;
  t->wait.self = self;
  t->suspendFrame = t->engine->frame();
}

// Deadlines are turned into clock values when the wait begins: a routine's waits always start
// on the clock of the frame it runs in.
WaitAwaiter waitSeconds(float seconds) {
  double base = current ? current->engine->time().time : 0;
  return {{WaitKind::GameSeconds, base + static_cast<double>(seconds)}};
}

WaitAwaiter waitRealSeconds(float seconds) {
  double base = current ? current->engine->time().realTime : 0;
  return {{WaitKind::RealSeconds, base + static_cast<double>(seconds)}};
}

// ---- scheduler ----

// The first routine to end or wait in a play session does so in a steady frame: the lists start
// with room for a few, so that costs no allocation.
Scheduler::Scheduler(Engine& engine) : engine_(engine) {
  free_.reserve(64);
  for (auto* l : {&polled_, &polledNow_}) l->reserve(64);
}

Scheduler::~Scheduler() {
  for (std::size_t s = 0; s < slots_; ++s)
    if (RoutineTask& t = slot(s); t.id && t.root) t.root.destroy();
}

RoutineTask* Scheduler::lookup(RoutineId id) const {
  std::size_t s = id & 0xFFFFFFu;
  if (id == 0 || s >= slots_) return nullptr;
  RoutineTask& t = slot(s);
  return t.id == id ? &t : nullptr;
}

RoutineId Scheduler::start(Component& owner, Routine r) {
  if (!r.valid()) return 0;
  std::size_t s;
  if (!free_.empty()) {
    s = free_.back();
    free_.pop_back();
  } else {
    s = slots_++;
    if ((s >> kChunkBits) >= chunks_.size()) {
      chunks_.push_back(std::make_unique<RoutineTask[]>(kChunk));
      dueId_.resize(chunks_.size() * kChunk);
      dueBits_.resize(chunks_.size() * kChunk / 64);
    }
  }
  RoutineTask& t = slot(s);
  // The low 24 bits hold the slot and the rest the serial: serial 5 in slot 3 gives 5 * 16777216 +
  // 3 = 83886083. A later routine in the same slot gets another id, so an old one no longer
  // matches.
  t.id = (++serial_ << 24) | s;
  t.owner = &owner;
  t.engine = &engine_;
  t.root = r.release();
  t.leaf = t.root;
  t.cancelled = false;
  ++active_;
  // Copied first because the routine may end inside resume, which zeroes t.id.
  RoutineId id = t.id;
  resume(t);
  return id;
}

void Scheduler::resume(RoutineTask& t) {
  RoutineTask* prev = current;
  current = &t;
  t.running = true;
  t.wait.kind = WaitKind::None;
  t.leaf.resume();
  t.running = false;
  current = prev;
  if (t.cancelled || t.root.done())
    finish(t);
  else
    schedule(t);
}

namespace {
bool later(const Scheduler::Timed& a, const Scheduler::Timed& b) {
  return a.until > b.until;
}
}  // namespace

void Scheduler::schedule(RoutineTask& t) {
  switch (t.wait.kind) {
    case WaitKind::GameSeconds:
      gameTimed_.push_back({t.wait.until, t.id});
      std::push_heap(gameTimed_.begin(), gameTimed_.end(), later);
      break;
    case WaitKind::RealSeconds:
      realTimed_.push_back({t.wait.until, t.id});
      std::push_heap(realTimed_.begin(), realTimed_.end(), later);
      break;
    default: {
      const std::size_t s = t.id & 0xFFFFFFu;
      // Slots 3 and 7 keep the list ascending; adding 5 after them clears the flag, and the next
      // pass then orders the ids through the bit set.
      if (!polled_.empty() && s <= lastPolledSlot_) polledInOrder_ = false;
      lastPolledSlot_ = s;
      polled_.push_back(t.id);
      break;
    }
  }
}

void Scheduler::finish(RoutineTask& t) {
  if (t.running) {  // stopped from inside itself: ends when it next suspends
    t.cancelled = true;
    return;
  }
  // The slot is emptied and freed before the frame is destroyed: destructors in the frame may stop
  // or start routines, and must not meet a half-ended task.
  auto root = t.root;
  std::size_t s = t.id & 0xFFFFFFu;
  t.id = 0;
  t.owner = nullptr;
  t.root = {};
  t.leaf = {};
  --active_;
  free_.push_back(s);
  if (root) root.destroy();
}

void Scheduler::stop(RoutineId id) {
  if (RoutineTask* t = lookup(id)) finish(*t);
}

void Scheduler::stopAll(const Component& owner) {
  for (std::size_t s = 0; s < slots_; ++s)
    if (RoutineTask& t = slot(s); t.id && t.owner == &owner) finish(t);
}

bool Scheduler::running(RoutineId id) const {
  const RoutineTask* t = lookup(id);
  return t && !t->cancelled;
}

bool Scheduler::due(const RoutineTask& t) const {
  switch (t.wait.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameSeconds:
      return engine_.time().time + kTimeEpsilon >= t.wait.until;
    case WaitKind::RealSeconds:
      return engine_.time().realTime + kTimeEpsilon >= t.wait.until;
    case WaitKind::Condition:
      return t.wait.test(t.wait.self);
  }
  return true;
}

// Entries of stopped routines are dropped here, so a reused slot is marked for its live routine
// only.
bool Scheduler::markDue(RoutineId id) {
  if (!lookup(id)) return false;
  const std::size_t s = id & 0xFFFFFFu;
  // Slot 130 sets bit 2 of word 2. The id is stored beside it so that a routine stopped after
  // marking is not confused with the slot's next one.
  dueBits_[s >> 6] |= std::uint64_t{1} << (s & 63);
  dueId_[s] = id;
  return true;
}

void Scheduler::resumeIfDue(RoutineId id, std::int64_t frame) {
  RoutineTask* t = lookup(id);  // null once stopped, even during the pass
  if (!t || t->running) return;
  if (t->suspendFrame >= frame || !due(*t))
    schedule(*t);  // suspended in this very frame, or its condition does not hold yet
  else
    resume(*t);
}

void Scheduler::resumeDue() {
  const std::int64_t frame = engine_.frame();
  std::size_t marked = 0;
  // Due entries are only marked here and resumed later, so a wait filed again during the pass
  // cannot be popped twice in it.
  auto popDue = [&](std::vector<Timed>& heap, double now) {
    while (!heap.empty() && now + kTimeEpsilon >= heap.front().until) {
      std::pop_heap(heap.begin(), heap.end(), later);
      marked += markDue(heap.back().id);
      heap.pop_back();
    }
  };
  popDue(gameTimed_, engine_.time().time);
  popDue(realTimed_, engine_.time().realTime);
  polledNow_.swap(polled_);
  if (!polledInOrder_) {
    for (RoutineId id : polledNow_) marked += markDue(id);
    polledNow_.clear();
  }
  polledInOrder_ = true;
  // Routines started during the pass go to the fresh lists for the next one; bits are only read.
  std::size_t word = 0;
  // Merges marked slots with the ascending polled list. With end 70, word 0 runs whole, then the
  // mask 0b111111 takes slots 64 to 69 and word stays at 1 for the next call.
  auto runMarkedBelow = [&](std::size_t end) {  // slots < end, in order
    for (; marked && word * 64 < end; ++word) {
      const std::size_t bitsHere = std::min<std::size_t>(64, end - word * 64);
      const std::uint64_t mask =
          bitsHere == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bitsHere) - 1;
      std::uint64_t bits = dueBits_[word] & mask;
      dueBits_[word] &= ~mask;
      while (bits) {
        const std::size_t s = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        --marked;
        resumeIfDue(dueId_[s], frame);
      }
      if (bitsHere < 64) return;  // the rest of this word comes after the next polled slot
    }
  };
  for (RoutineId id : polledNow_) {
    runMarkedBelow(id & 0xFFFFFFu);
    resumeIfDue(id, frame);
  }
  polledNow_.clear();
  runMarkedBelow(slots_);
}

void Scheduler::invoke(Component& owner, std::string op, double dueAt) {
  calls_.push_back({&owner, owner.lifeToken(), std::move(op), dueAt});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view op) {
  std::erase_if(
      calls_, [&](const TimedCall& c) { return c.owner == &owner && (op.empty() || c.op == op); });
}

bool Scheduler::isInvoking(const Component& owner, std::string_view op) const {
  for (const auto& c : calls_)
    if (c.owner == &owner && !c.life.expired() && (op.empty() || c.op == op)) return true;
  return false;
}

void Scheduler::runDueInvokes() {
  if (calls_.empty()) return;
  const double now = engine_.time().time;
  // Calls made by the called operations wait for a later pass.
  std::vector<TimedCall> due;
  // Due calls leave calls_ before the first one runs, since an operation may change that list.
  // They run in list order, not by deadline.
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->life.expired()) {
      it = calls_.erase(it);
    } else if (it->due <= now + kTimeEpsilon) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& c : due) {
    if (c.life.expired()) continue;
    if (!callOperation(*c.owner, c.op, OpArg{}))
      engine_.logError("timed call: " + c.owner->object().name() + " has no operation " + c.op);
  }
}

}  // namespace engine
