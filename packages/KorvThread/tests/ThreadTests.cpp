/*
 * Tests thread handles from start to join: exit values, wrappers, names, stack and scheduling
 * parameters, deadlines, and the records behind the threads. Thread bodies are plain functions or
 * runnables that report through their exit value, a probe passed as context, or static variables.
 * Tests that need a thread to stay alive hold it at a gate and open the gate when they have
 * looked. Tests of record usage first take a baseline and wait at the end for the count to return
 * to it, since a detached thread gives its record back at a time of its own.
 */
#include <KorvThread/Semaphore.h>
#include <KorvThread/Thread.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Korv::Thread {
namespace {

// Waits take an absolute time, so a deadline made here keeps running while the test does other
// work.
ThreadTime InMilliseconds(int64_t ms) {
    return GetThreadTime() + ThreadTime::FromMilliseconds(ms);
}

// Record usage once threads from earlier steps have ended; bounded by a few seconds.
bool UsageSettlesAt(const ThreadRecordUsage& expected) {
    // Polls every millisecond, because a thread without a handle cannot be joined. A mismatch that
    // lasts 5 seconds is reported here as a test failure, so callers may ignore the result.
    const ThreadTime deadline = InMilliseconds(5000);
    for (;;) {
        const ThreadRecordUsage now = GetThreadRecordUsage();
        if (now.mPooled == expected.mPooled && now.mHeap == expected.mHeap)
            return true;
        if (GetThreadTime() >= deadline) {
            ADD_FAILURE() << "usage " << now.mPooled << "+" << now.mHeap << ", expected " << expected.mPooled << "+"
                          << expected.mHeap;
            return false;
        }
        ThreadSleep(ThreadTime(0, 1'000'000));
    }
}

// Usage with the calling thread registered and no other thread of this library alive.
ThreadRecordUsage Baseline() {
    {
        // Beginning a thread registers the caller, so that record is already in the baseline and
        // does not look like a leak later. The handle goes out of scope before the count is read.
        Thread t;
        t.Begin([](void*) -> intptr_t { return 0; });
        t.WaitForEnd();
    }
    return GetThreadRecordUsage();
}

// A thread body that waits until its gate opens, then returns the context as exit value.
struct Gate {
    // Each post lets one thread through, so a test with several threads at the gate posts once for
    // each.
    Semaphore open{0};
    std::atomic<int> finished{0};
};
// The context already carries the exit value, so thread bodies find the gate here. It must be set
// before Begin, and the gate must outlive its threads: tests wait for them to end before they
// clear it.
Gate* gGate = nullptr;
intptr_t WaitAtGate(void* context) {
    // The result is ignored: after 10 seconds the thread goes on even if no one posted, so a
    // failed test does not leave it blocked for good.
    gGate->open.Wait(InMilliseconds(10'000));
    ++gGate->finished;
    return intptr_t(context);
}

class Adder : public IRunnable {
public:
    intptr_t Run(void* context) override { return intptr_t(context) + 1000; }
};

// The wrappers multiply the result, by 2 for functions and by 3 for runnables, so the exit value
// shows both that the wrapper ran and that its return value was the one passed on.
int gFunctionWrapperCalls = 0;
intptr_t FunctionWrapper(Thread::RunnableFunction f, void* context) {
    ++gFunctionWrapperCalls;
    return f(context) * 2;
}
int gClassWrapperCalls = 0;
intptr_t ClassWrapper(IRunnable* r, void* context) {
    ++gClassWrapperCalls;
    return r->Run(context) * 3;
}
intptr_t Identity(void* context) {
    return intptr_t(context);
}

TEST(Thread, StartsAndJoinsWithTheExitValue) {
    Adder adder;
    struct Case {
        const char* what;
        bool runnable;
        bool wrapped;
        intptr_t expected;
    };
    // The context is 7 throughout: 7 * 2 = 14, 7 + 1000 = 1007 and 1007 * 3 = 3021.
    const Case cases[] = {
        {"function", false, false, 7},
        {"function with wrapper", false, true, 14},
        {"runnable", true, false, 1007},
        {"runnable with wrapper", true, true, 3021},
    };
    for (const Case& c : cases) {
        gFunctionWrapperCalls = gClassWrapperCalls = 0;
        Thread t;
        EXPECT_EQ(t.GetStatus(), Thread::kStatusNone);
        const ThreadId id = c.runnable ? t.Begin(&adder, reinterpret_cast<void*>(7), nullptr,
                                                 c.wrapped ? ClassWrapper : nullptr)
                                       : t.Begin(Identity, reinterpret_cast<void*>(7), nullptr,
                                                 c.wrapped ? FunctionWrapper : nullptr);
        ASSERT_NE(id, kThreadIdInvalid) << c.what;
        EXPECT_EQ(t.GetId(), id);
        intptr_t exitValue = -1;
        EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000), &exitValue), Thread::kStatusEnded) << c.what;
        EXPECT_EQ(exitValue, c.expected) << c.what;
        EXPECT_EQ(t.GetId(), kThreadIdInvalid) << "joined";
        // The join clears the thread id, but the system id stays readable; it must differ from the
        // caller's, which shows that the body ran on another thread.
        EXPECT_GT(t.GetSysThreadId(), 0);
        EXPECT_NE(t.GetSysThreadId(), GetSysThreadId());
        EXPECT_EQ(gFunctionWrapperCalls + gClassWrapperCalls, c.wrapped ? 1 : 0) << c.what;

        // Asking again after the join gives the same answer without joining twice.
        exitValue = -1;
        // The exit value was reset to -1 just before, so it must be written again by this call,
        // not left over from the first.
        EXPECT_EQ(t.WaitForEnd(kTimeoutNone, &exitValue), Thread::kStatusEnded);
        EXPECT_EQ(exitValue, c.expected);
        EXPECT_EQ(t.WaitForEnd(kTimeoutImmediate, nullptr), Thread::kStatusEnded);
    }
    // A wrapper given to Begin applies to that start alone and does not become the global one.
    EXPECT_EQ(Thread::GetGlobalRunnableFunctionUserWrapper(), nullptr);
    EXPECT_EQ(Thread::GetGlobalRunnableClassUserWrapper(), nullptr);
}

TEST(Thread, InvalidStartsFailWithoutARecord) {
    Thread t;
    // The casts choose the overload; a bare nullptr would fit both the function pointer and the
    // runnable.
    EXPECT_EQ(t.Begin(static_cast<Thread::RunnableFunction>(nullptr)), 0u);
    EXPECT_EQ(t.Begin(static_cast<IRunnable*>(nullptr)), 0u);

    ThreadParameters tooSmall;
    tooSmall.mStackSize = 1;  // below the system minimum: refused
    EXPECT_EQ(t.Begin(Identity, nullptr, &tooSmall), 0u);
    // A refused start leaves the handle as if it had never begun, so there is nothing to wait for.
    EXPECT_EQ(t.GetStatus(), Thread::kStatusNone);
    EXPECT_EQ(t.WaitForEnd(kTimeoutImmediate), Thread::kStatusNone);
}

struct NameProbe {
    char systemName[64] = {};
};
intptr_t ReadSystemName(void* context) {
    auto* probe = static_cast<NameProbe*>(context);
    // Read by the thread about itself while it runs, as the system name is gone once the thread
    // has ended.
    pthread_getname_np(pthread_self(), probe->systemName, sizeof probe->systemName);
    return 0;
}

TEST(Thread, NamesKeep31CharactersAndTheSystemName15) {
    struct Case {
        const char* name;
        const char* recorded;
        const char* system;
    };
    // Linux allows 16 bytes for a thread name with its terminator, hence 15 characters. The last
    // name has 36: the record keeps 31, up to the 4, and the system 15, up to the O.
    const Case cases[] = {
        {"Discovery", "Discovery", "Discovery"},
        {"exactly15chars_", "exactly15chars_", "exactly15chars_"},
        {"NetworkDiscoveryService", "NetworkDiscoveryService", "NetworkDiscover"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "ABCDEFGHIJKLMNO"},
    };
    for (const Case& c : cases) {
        NameProbe probe;
        ThreadParameters parameters;
        parameters.mName = c.name;
        Thread t;
        ASSERT_NE(t.Begin(ReadSystemName, &probe, &parameters), 0u) << c.name;
        // The thread writes into the probe, a local of this loop, so it must have ended before the
        // probe is read or goes out of scope.
        EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000)), Thread::kStatusEnded);
        EXPECT_STREQ(t.GetName(), c.recorded);
        EXPECT_STREQ(probe.systemName, c.system);
    }
    Thread unnamed;
    EXPECT_STREQ(unnamed.GetName(), "");
}

// The -1 defaults mark values that the thread did not fill in.
struct StackProbe {
    uintptr_t local = 0;
    size_t reportedSize = 0;
    int policy = -1;
    int priority = -1;
};
intptr_t ReadStack(void* context) {
    auto* probe = static_cast<StackProbe*>(context);
    int marker = 0;
    // The address of a local lies in the stack the thread really runs on, which a test can compare
    // with the memory it supplied.
    probe->local = uintptr_t(&marker);
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &probe->reportedSize);
        // pthread_getattr_np may allocate memory for the attributes, so they are destroyed after a
        // successful call.
        pthread_attr_destroy(&attr);
    }
    sched_param param{};
    pthread_getschedparam(pthread_self(), &probe->policy, &param);
    probe->priority = param.sched_priority;
    return 1;
}

TEST(Thread, ParametersSetTheStackAndRecordProcessorAndMask) {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);

    {
        StackProbe probe;
        ThreadParameters parameters;
        parameters.mStackSize = 512 * 1024;
        parameters.mPriority = 5;  // applied when the process may, ignored otherwise
        parameters.mProcessor = int32_t(processors + 1);
        parameters.mAffinityMask = 0x3;
        Thread t;
        ASSERT_NE(t.Begin(ReadStack, &probe, &parameters), 0u);
        EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000)), Thread::kStatusEnded);
        // At least the requested size, not exactly that: the system may provide more.
        EXPECT_GE(probe.reportedSize, size_t(512 * 1024));
        EXPECT_EQ(t.GetProcessor(), 1);
        EXPECT_EQ(t.GetAffinityMask(), 0x3u);
    }
    // Priorities count from the middle of the first-in-first-out range and are clamped to it.
    // Without the privilege for real-time scheduling the thread keeps its creator's.
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    const int highest = sched_get_priority_max(SCHED_FIFO);
    const int middle = (lowest + highest) / 2;
    struct PriorityCase {
        int32_t relative;
        int expected;
    };
    // On Linux the range is 1 to 99 and its middle 50, so 5 gives 55, -3 gives 47, and the two
    // extreme requests stop at 99 and 1.
    const PriorityCase priorities[] = {{0, middle}, {5, middle + 5}, {-3, middle - 3}, {100000, highest}, {-100000, lowest}};
    for (const PriorityCase& c : priorities) {
        StackProbe probe;
        ThreadParameters parameters;
        parameters.mPriority = c.relative;
        Thread t;
        ASSERT_NE(t.Begin(ReadStack, &probe, &parameters), 0u);
        EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000)), Thread::kStatusEnded);
        // Under another policy the number is not comparable, so then only the start and the end of
        // the thread are checked.
        if (probe.policy == SCHED_FIFO) {
            EXPECT_EQ(probe.priority, c.expected) << c.relative;
        }
    }
    {
        // Large enough for the sanitizers, which need close to a megabyte of a thread's stack.
        constexpr size_t kSize = 2 * 1024 * 1024;
        // aligned_alloc wants a size that is a multiple of the alignment; 2 MiB is 512 times 4096.
        void* stack = std::aligned_alloc(4096, kSize);
        StackProbe probe;
        ThreadParameters parameters;
        parameters.mStack = stack;
        parameters.mStackSize = kSize;
        Thread t;
        ASSERT_NE(t.Begin(ReadStack, &probe, &parameters), 0u);
        EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000)), Thread::kStatusEnded);
        // Both bounds together show that the thread ran on the supplied block and not on a stack
        // of its own.
        EXPECT_GT(probe.local, uintptr_t(stack));
        EXPECT_LT(probe.local, uintptr_t(stack) + kSize);
        // The block belongs to the caller and is freed only after the thread has ended, since the
        // thread runs on it until then.
        std::free(stack);
    }
    Thread plain;
    plain.Begin(Identity);
    // Without parameters no processor is recorded, shown as -1, and the mask has all 32 bits set.
    EXPECT_EQ(plain.GetProcessor(), -1);
    EXPECT_EQ(plain.GetAffinityMask(), 0xFFFFFFFFu);
    EXPECT_EQ(plain.WaitForEnd(), Thread::kStatusEnded);
}

TEST(Thread, WaitForEndHonoursItsDeadline) {
    Gate gate;
    gGate = &gate;
    Thread t;
    ASSERT_NE(t.Begin(WaitAtGate, reinterpret_cast<void*>(5)), 0u);

    // Right after Begin the thread may not even have started: still "not done".
    EXPECT_EQ(t.WaitForEnd(kTimeoutImmediate), Thread::kStatusRunning);
    const ThreadTime deadline = InMilliseconds(20);
    // The gate is still closed, so the thread cannot end within these 20 ms and the wait must use
    // up its time.
    EXPECT_EQ(t.WaitForEnd(deadline), Thread::kStatusRunning);
    EXPECT_GE(GetThreadTime(), deadline);
    EXPECT_EQ(t.GetStatus(), Thread::kStatusRunning);

    gate.open.Post();
    intptr_t exitValue = 0;
    // The waits that timed out did not join the thread, so this one can still collect its exit
    // value.
    EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000), &exitValue), Thread::kStatusEnded);
    EXPECT_EQ(exitValue, 5);
    gGate = nullptr;
}

TEST(Thread, WaitForEndOnAHandleThatNeverBeganReturnsZero) {
    Thread t;
    const ThreadTime deadline = InMilliseconds(15);
    // With no thread to wait for, the call still lasts until the deadline before it returns.
    EXPECT_EQ(t.WaitForEnd(deadline), Thread::kStatusNone);
    EXPECT_GE(GetThreadTime(), deadline);
    EXPECT_EQ(t.WaitForEnd(kTimeoutImmediate), Thread::kStatusNone);
    // Nothing can give this handle a thread while this thread waits on it: no endless wait.
    EXPECT_EQ(t.WaitForEnd(kTimeoutNone), Thread::kStatusNone);
}

// A thread asked about its own end cannot join itself: it is simply not done.
TEST(Thread, WaitForEndFromTheThreadItselfReportsRunning) {
    // A lambda passed as a plain function pointer cannot capture, so what it shares with the test
    // is static.
    static Thread* self = nullptr;
    static std::atomic<int> answer{-1};
    static Semaphore ready(0);
    Thread t;
    self = &t;
    ASSERT_NE(t.Begin([](void*) -> intptr_t {
                  // Posted only after Begin has returned, so the handle is complete before the
                  // thread uses it.
                  ready.Wait(InMilliseconds(5000));
                  answer = self->WaitForEnd(InMilliseconds(5));
                  return 0;
              }),
              0u);
    ready.Post();
    // Once this wait has joined the thread, its answer is final and can be compared.
    EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000)), Thread::kStatusEnded);
    EXPECT_EQ(answer, Thread::kStatusRunning);
}

TEST(Thread, HandleDestroyedRightAfterBeginLeavesTheThreadRunning) {
    const ThreadRecordUsage baseline = Baseline();
    Gate gate;
    gGate = &gate;
    {
        Thread t;
        ASSERT_NE(t.Begin(WaitAtGate), 0u);
    }
    // The thread holds its record until it returns.
    EXPECT_EQ(GetThreadRecordUsage().mPooled, baseline.mPooled + 1);
    // Opened only after the count was read; otherwise the thread might already have ended and
    // given its record back.
    gate.open.Post();
    // Also keeps the local gate alive until the thread has finished with it, as no handle is left
    // to join.
    UsageSettlesAt(baseline);
    EXPECT_EQ(gate.finished, 1);
    gGate = nullptr;
}

TEST(Thread, BeginAgainDropsThePreviousThreadWhichRunsOn) {
    const ThreadRecordUsage baseline = Baseline();
    Gate gate;
    gGate = &gate;
    {
        Thread t;
        ASSERT_NE(t.Begin(WaitAtGate, reinterpret_cast<void*>(1)), 0u);
        // Does not wait for the first thread, which is still blocked; the handle simply moves on
        // to the new one.
        ASSERT_NE(t.Begin(Identity, reinterpret_cast<void*>(2)), 0u);
        intptr_t exitValue = 0;
        EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000), &exitValue), Thread::kStatusEnded);
        EXPECT_EQ(exitValue, 2) << "the handle waits for its latest thread";
        EXPECT_EQ(gate.finished, 0) << "the first thread is still at its gate";
        gate.open.Post();
    }
    UsageSettlesAt(baseline);
    EXPECT_EQ(gate.finished, 1);
    gGate = nullptr;
}

// The 33rd and later simultaneously live records come from the heap and go back to it.
TEST(Thread, RecordsBeyondThePoolComeFromTheHeap) {
    const ThreadRecordUsage baseline = Baseline();
    constexpr int kThreads = 40;
    Gate gate;
    gGate = &gate;
    std::vector<std::unique_ptr<Thread>> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(new Thread);
        ASSERT_NE(threads.back()->Begin(WaitAtGate, reinterpret_cast<void*>(intptr_t(i))), 0u) << i;
    }
    // All 40 threads are held at the gate, so their records are in use at the same moment.
    const ThreadRecordUsage full = GetThreadRecordUsage();
    EXPECT_EQ(full.mPooled, 32);
    // With 1 record in the baseline, 31 of the 40 fit into the pool of 32 and the other 9 come
    // from the heap.
    EXPECT_EQ(full.mHeap, baseline.mHeap + kThreads - (32 - baseline.mPooled));

    for (int i = 0; i < kThreads; ++i)
        gate.open.Post();
    for (int i = 0; i < kThreads; ++i) {
        intptr_t exitValue = -1;
        EXPECT_EQ(threads[i]->WaitForEnd(InMilliseconds(5000), &exitValue), Thread::kStatusEnded);
        // The threads may pass the gate in any order, but each handle must return the number its
        // own thread was given.
        EXPECT_EQ(exitValue, i);
    }
    // The handles go before the usage is compared, so nothing they hold counts against the
    // baseline.
    threads.clear();
    UsageSettlesAt(baseline);
    gGate = nullptr;
}

// Fire-and-forget threads started in bursts, as the engine starts them: records are reused.
TEST(Thread, ManyShortThreadsReuseTheirRecords) {
    const ThreadRecordUsage baseline = Baseline();
    static std::atomic<int> ran{0};
    // Static variables keep their value when a test is repeated in one process, so the count is
    // set back to 0.
    ran = 0;
    constexpr int kThreads = 400;
    for (int i = 0; i < kThreads; ++i) {
        Thread t;
        ASSERT_NE(t.Begin([](void*) -> intptr_t {
                      ++ran;
                      return 0;
                  }),
                  0u);
    }
    // Threads keep their records until they return, so usage back at the baseline means that all
    // 400 have run and the count is final.
    UsageSettlesAt(baseline);
    EXPECT_EQ(ran, kThreads);
}

// A thread this library did not start gets a record when it first begins a thread, and
// gives it back when it exits; threads of the library never take a second one.
TEST(Thread, CallersFromOutsideAreRegisteredOnceAndReleasedAtExit) {
    const ThreadRecordUsage baseline = Baseline();
    std::thread outsider([&] {
        for (int i = 0; i < 3; ++i) {
            Thread t;
            t.Begin(Identity);
            EXPECT_EQ(t.WaitForEnd(InMilliseconds(5000)), Thread::kStatusEnded);
        }
        // After three starts the outside thread accounts for one extra record; its ended children
        // and their handles are gone by now.
        EXPECT_EQ(GetThreadRecordUsage().mPooled, baseline.mPooled + 1);
    });
    outsider.join();
    UsageSettlesAt(baseline);

    static std::atomic<int> pooledInside{-1};
    Thread parent;
    parent.Begin([](void*) -> intptr_t {
        Thread child;
        child.Begin(Identity);
        child.WaitForEnd(InMilliseconds(5000));
        // The child has ended, but its handle is still in scope, so its record counts along with
        // the parent's. A second record for the parent would make it 3 above the baseline.
        pooledInside = GetThreadRecordUsage().mPooled;
        return 0;
    });
    EXPECT_EQ(parent.WaitForEnd(InMilliseconds(5000)), Thread::kStatusEnded);
    EXPECT_EQ(pooledInside, baseline.mPooled + 2) << "parent and child only";
}

// As the discovery service uses it: a factory handle, a runnable, a 3-second deadline.
TEST(Thread, FactoryHandlesRunRunnables) {
    Adder adder;
    Thread* t = ThreadFactory::CreateThread();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetStatus(), Thread::kStatusNone);
    ASSERT_NE(t->Begin(&adder, nullptr, nullptr, Thread::GetGlobalRunnableClassUserWrapper()), 0u);
    EXPECT_EQ(t->WaitForEnd(InMilliseconds(3000)), Thread::kStatusEnded);
    // The thread has ended by now, so neither the handle nor the runnable on this stack is still
    // in use.
    ThreadFactory::DestroyThread(t);
    ThreadFactory::DestroyThread(nullptr);
}

}  // namespace
}  // namespace Korv::Thread
