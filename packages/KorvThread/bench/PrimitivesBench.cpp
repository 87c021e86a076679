/*
 * Times uncontended and contended locking, a semaphore round trip, an atomic add and a stack walk
 * with Google Benchmark.
 */
#include <KorvThread/Atomic.h>
#include <KorvThread/Callstack.h>
#include <KorvThread/Futex.h>
#include <KorvThread/Mutex.h>
#include <KorvThread/Semaphore.h>

#include <benchmark/benchmark.h>

namespace {

using namespace Korv::Thread;

// The uncontended futex: one compare-and-swap and a barrier each way, no system call.
void BM_FutexLockUnlock(benchmark::State& state) {
    // Static, so the four-thread run contends for one lock instead of timing four private ones.
    static Futex futex;
    for (auto _ : state) {
        futex.Lock();
        futex.Unlock();
    }
}
BENCHMARK(BM_FutexLockUnlock)->Threads(1)->Threads(4);

void BM_MutexLockUnlock(benchmark::State& state) {
    static Mutex mutex;
    for (auto _ : state) {
        mutex.Lock();
        mutex.Unlock();
    }
}
BENCHMARK(BM_MutexLockUnlock)->Threads(1)->Threads(4);

void BM_SemaphorePostWait(benchmark::State& state) {
    Semaphore semaphore(0);
    for (auto _ : state) {
        // Posting first leaves a count of 1, so the immediate wait succeeds without blocking.
        semaphore.Post();
        semaphore.Wait(kTimeoutImmediate);
    }
}
BENCHMARK(BM_SemaphorePostWait);

void BM_AtomicAdd64(benchmark::State& state) {
    // Shared by the benchmark threads, so the four-thread run includes the cost of moving its
    // cache line between processors.
    alignas(8) static volatile int64_t counter = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(AtomicAdd64(&counter, 1));
}
BENCHMARK(BM_AtomicAdd64)->Threads(1)->Threads(4);

void BM_GetCallstack(benchmark::State& state) {
    void* out[32];
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCallstack(out, 32, nullptr));
}
BENCHMARK(BM_GetCallstack);

}  // namespace

BENCHMARK_MAIN();
