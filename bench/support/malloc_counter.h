#pragma once
// Counts heap allocations at the C allocator, so the physics library's, the store's and
// operator new's all count. Include it in exactly one file of a benchmark program: it replaces
// malloc and its siblings for the whole program.
//
// With CAMPAIGN_BENCH_MALLOC_BACKTRACE set, allocations in counted frames print where they came
// from (function names where the program exports them, addresses for addr2line otherwise):
// "first" prints only the first, which names the call site to fix; any other value prints each.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace bench_malloc {

inline std::atomic<long> mallocs{0};
inline std::atomic<bool> tracing{false};
inline bool onlyFirst = false;
inline thread_local bool inHook = false;

inline void counted() {
  mallocs.fetch_add(1, std::memory_order_relaxed);
  if (!tracing.load(std::memory_order_relaxed) || inHook) return;
  inHook = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  static const char kLine[] = "-- allocation in a counted frame:\n";
  (void)!write(2, kLine, sizeof kLine - 1);
  backtrace_symbols_fd(frames, n, 2);
  if (onlyFirst) tracing = false;
  inHook = false;
}

// Counted frames begin: returns the count so far.
inline long begin() {
  if (const char* mode = std::getenv("CAMPAIGN_BENCH_MALLOC_BACKTRACE")) {
    onlyFirst = std::strcmp(mode, "first") == 0;
    void* warm[1];
    backtrace(warm, 1);  // its first call loads the unwinder, which allocates
    tracing = true;
  }
  return mallocs.load();
}
// Counted frames end (for a while): returns the count so far.
inline long end() {
  tracing = false;
  return mallocs.load();
}

}  // namespace bench_malloc

extern "C" {
void* malloc(std::size_t n) {
  bench_malloc::counted();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  bench_malloc::counted();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  bench_malloc::counted();
  return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
  bench_malloc::counted();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  bench_malloc::counted();
  *out = __libc_memalign(alignment, n);
  return *out ? 0 : 12;  // ENOMEM
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  bench_malloc::counted();
  return __libc_memalign(alignment, n);
}
}
