// A mixed allocation workload on the general heap and on the C library's malloc, with one
// thread and with four threads sharing one heap. Each thread replays its own fixed sequence:
// a table of 2048 slots where each step frees the slot's block or fills it with a new one of
// a size drawn from a game-like mix (mostly small objects, some buffers, a few large blocks,
// an occasional 64-byte-aligned one). Every block is touched once, as a caller would.

#include <QrMalloc/GeneralAllocator.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

using Korv::Allocator::GeneralAllocator;

namespace {

constexpr size_t kSlots = 2048;
constexpr size_t kSteps = 1 << 16;

struct Step
{
    uint32_t slot;
    uint32_t size;
    bool aligned;
};

std::vector<Step> MakeWorkload(uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<Step> steps(kSteps);
    for (Step& step : steps)
    {
        step.slot = static_cast<uint32_t>(rng() % kSlots);
        const unsigned r = rng() % 1000;
        if (r < 700)
            step.size = 8 + rng() % 120;
        else if (r < 930)
            step.size = 128 + rng() % 896;
        else if (r < 995)
            step.size = 1024 + rng() % (15 << 10);
        else
            step.size = (16 << 10) + rng() % (240 << 10);
        step.aligned = rng() % 50 == 0;
    }
    return steps;
}

const std::vector<Step>& Workload(int thread)
{
    static const std::vector<Step> workloads[4] = {MakeWorkload(0xA110C0), MakeWorkload(0xA110C1),
                                                    MakeWorkload(0xA110C2), MakeWorkload(0xA110C3)};
    return workloads[thread % 4];
}

// One heap like the root heap: 16 MiB cores, shared by every thread of a run.
GeneralAllocator& SharedHeap()
{
    static GeneralAllocator* const heap = [] {
        GeneralAllocator* const h = new GeneralAllocator();
        h->SetOption(GeneralAllocator::kOptionCoreIncrement, 0x1000000);
        h->AddCoreEx(nullptr, 0x1000000, GeneralAllocator::kCoreTypeUser, 0x1000000, false, false,
                     nullptr, nullptr, nullptr, nullptr);
        return h;
    }();
    return *heap;
}

struct GeneralHeapApi
{
    static void* Allocate(size_t size, bool aligned)
    {
        return aligned ? SharedHeap().MallocAligned(size, 64, 0, 0) : SharedHeap().Malloc(size, 0);
    }
    static void Release(void* p) { SharedHeap().Free(p); }
};

// The same heap with its own lock switched off and a std::mutex around each call
// instead: what one lock around every operation costs apart from the lock's implementation.
GeneralAllocator& UnlockedHeap()
{
    static GeneralAllocator* const heap = [] {
        GeneralAllocator* const h = new GeneralAllocator();
        h->SetOption(GeneralAllocator::kOptionThreadSafety, 0);
        h->SetOption(GeneralAllocator::kOptionCoreIncrement, 0x1000000);
        h->AddCoreEx(nullptr, 0x1000000, GeneralAllocator::kCoreTypeUser, 0x1000000, false, false,
                     nullptr, nullptr, nullptr, nullptr);
        return h;
    }();
    return *heap;
}
std::mutex gUnlockedHeapMutex; // guards UnlockedHeap()

struct StdMutexHeapApi
{
    static void* Allocate(size_t size, bool aligned)
    {
        std::lock_guard<std::mutex> lock(gUnlockedHeapMutex);
        return aligned ? UnlockedHeap().MallocAligned(size, 64, 0, 0) : UnlockedHeap().Malloc(size, 0);
    }
    static void Release(void* p)
    {
        std::lock_guard<std::mutex> lock(gUnlockedHeapMutex);
        UnlockedHeap().Free(p);
    }
};

struct CLibraryApi
{
    static void* Allocate(size_t size, bool aligned)
    {
        return aligned ? std::aligned_alloc(64, (size + 63) & ~size_t(63)) : std::malloc(size);
    }
    static void Release(void* p) { std::free(p); }
};

template <typename Api>
void MixedWorkload(benchmark::State& state)
{
    const std::vector<Step>& steps = Workload(state.thread_index());
    std::vector<void*> slots(kSlots, nullptr);
    for (auto _ : state)
    {
        for (const Step& step : steps)
        {
            void*& slot = slots[step.slot];
            if (slot)
            {
                Api::Release(slot);
                slot = nullptr;
            }
            else
            {
                slot = Api::Allocate(step.size, step.aligned);
                *static_cast<volatile char*>(slot) = 1;
            }
        }
        for (void*& slot : slots)
            if (slot)
            {
                Api::Release(slot);
                slot = nullptr;
            }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSteps + kSlots));
}

} // namespace

BENCHMARK_TEMPLATE(MixedWorkload, GeneralHeapApi)->Name("Mixed/GeneralAllocator")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(MixedWorkload, CLibraryApi)->Name("Mixed/glibc")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(MixedWorkload, GeneralHeapApi)->Name("Mixed/GeneralAllocator")->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(MixedWorkload, CLibraryApi)->Name("Mixed/glibc")->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(MixedWorkload, StdMutexHeapApi)->Name("Mixed/GeneralAllocatorUnderStdMutex")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(MixedWorkload, StdMutexHeapApi)->Name("Mixed/GeneralAllocatorUnderStdMutex")->Threads(4)->UseRealTime();

BENCHMARK_MAIN();
