// Four threads share one heap: allocations, aligned allocations, reallocations and frees,
// with blocks handed from thread to thread. No block may overlap another or lose its
// contents, and the heap ends consistent with every operation counted.

#include "HeapTestSupport.h"

#include <QrMalloc/GeneralAllocator.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace HeapTest;

namespace {

struct Shared
{
    GeneralAllocator heap;
    std::mutex mutex; // guards the two members below
    AddressRanges all; // every live block of every thread, to catch overlaps
    std::vector<Block> handOff;
    std::atomic<uint32_t> nextId{1};
    std::atomic<uint64_t> calls{0};
    std::atomic<bool> failed{false};
};

void Fail(Shared& shared, const char* what)
{
    shared.failed = true;
    ADD_FAILURE() << what;
}

void Retire(Shared& shared, const Block& b)
{
    if (FirstMismatch(b.p, b.size, b.id) != b.size)
        Fail(shared, "a block lost its contents");
}

void Worker(Shared& shared, uint64_t seed, int operations)
{
    std::mt19937_64 rng(seed);
    std::vector<Block> mine;
    for (int op = 0; op < operations && !shared.failed; ++op)
    {
        const unsigned r = rng() % 100;
        if (mine.empty() || (r < 45 && mine.size() < 600))
        {
            const size_t size = (rng() % 8 == 0) ? rng() % 20000 : rng() % 300;
            const bool aligned = rng() % 5 == 0;
            char* const p = static_cast<char*>(
                aligned ? shared.heap.MallocAligned(size, size_t(32) << (rng() % 6), 0,
                                                    static_cast<int>(rng() % 2))
                        : shared.heap.Malloc(size, static_cast<int>(rng() % 2)));
            shared.calls++;
            if (!p)
                return Fail(shared, "allocation failed");
            const Block b{p, size, shared.nextId++};
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                if (!shared.all.Add(b.p, b.size))
                    return Fail(shared, "a block overlaps another thread's block");
            }
            Fill(p, size, b.id);
            mine.push_back(b);
        }
        else if (r < 85)
        {
            const size_t i = rng() % mine.size();
            Block b = mine[i];
            mine[i] = mine.back();
            mine.pop_back();
            Retire(shared, b);
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                shared.all.Erase(b.p);
                // Now and then a block goes to another thread to be freed there.
                if (rng() % 4 == 0)
                {
                    shared.handOff.push_back(b);
                    continue;
                }
                if (!shared.handOff.empty() && rng() % 2 == 0)
                {
                    const Block other = shared.handOff.back();
                    shared.handOff.pop_back();
                    shared.heap.Free(other.p);
                    shared.calls++;
                }
            }
            shared.heap.Free(b.p);
            shared.calls++;
        }
        else
        {
            const size_t i = rng() % mine.size();
            const Block b = mine[i];
            const size_t size = rng() % 4000;
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                shared.all.Erase(b.p);
            }
            char* const p = static_cast<char*>(shared.heap.Realloc(b.p, size));
            shared.calls++;
            if (!p)
                return Fail(shared, "reallocation failed");
            const size_t kept = size < b.size ? size : b.size;
            if (FirstMismatch(p, kept, b.id) != kept)
                return Fail(shared, "reallocation lost contents");
            const Block nb{p, size, shared.nextId++};
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                if (!shared.all.Add(nb.p, nb.size))
                    return Fail(shared, "a reallocated block overlaps another block");
            }
            Fill(p, size, nb.id);
            mine[i] = nb;
        }
    }
    for (const Block& b : mine)
    {
        Retire(shared, b);
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.all.Erase(b.p);
        }
        shared.heap.Free(b.p);
        shared.calls++;
    }
}

} // namespace

TEST(GeneralAllocatorThreads, FourThreadsShareOneHeapSafely)
{
    Shared shared;
    // Small cores so that the threads also grow and trim the heap under contention.
    shared.heap.SetOption(GeneralAllocator::kOptionCoreIncrement, 1 << 20);
    shared.heap.SetOption(GeneralAllocator::kOptionTrimThreshold, 0x10000);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(Worker, std::ref(shared), 0xC0FFEEull + t, 25000);
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_FALSE(shared.failed);

    for (const Block& b : shared.handOff)
    {
        Retire(shared, b);
        shared.heap.Free(b.p);
        shared.calls++;
    }
    EXPECT_EQ(shared.all.Count(), 0u);

    GeneralAllocator::Statistics s;
    shared.heap.GetStatistics(s);
    EXPECT_EQ(s.mnOperationCount, shared.calls.load()) << "every call counted exactly once";
    ExpectAllFree(shared.heap);
}

namespace {

// Blocks handed from the threads that allocate them to the threads that free them.
struct Pipeline
{
    GeneralAllocator heap;
    std::mutex mutex; // guards the three members below
    std::vector<Block> queue;
    AddressRanges live;
    bool producersDone = false;
    std::atomic<uint32_t> nextId{1};
    std::atomic<uint64_t> calls{0};
    std::atomic<bool> failed{false};
};

void Produce(Pipeline& pipeline, uint64_t seed, int count)
{
    std::mt19937_64 rng(seed);
    for (int i = 0; i < count && !pipeline.failed; ++i)
    {
        // Mostly sizes the caches hold, some beyond them.
        const size_t size = rng() % 10 == 0 ? 4200 + rng() % 8000 : 1 + rng() % 4104;
        char* const p = static_cast<char*>(pipeline.heap.Malloc(size));
        pipeline.calls++;
        if (!p)
        {
            pipeline.failed = true;
            ADD_FAILURE() << "allocation failed";
            return;
        }
        const Block b{p, size, pipeline.nextId++};
        Fill(p, size, b.id);
        std::lock_guard<std::mutex> lock(pipeline.mutex);
        if (!pipeline.live.Add(p, size))
        {
            pipeline.failed = true;
            ADD_FAILURE() << "a block was handed out while still in use";
            return;
        }
        pipeline.queue.push_back(b);
    }
}

void Consume(Pipeline& pipeline)
{
    for (;;)
    {
        Block b;
        {
            std::unique_lock<std::mutex> lock(pipeline.mutex);
            if (pipeline.queue.empty())
            {
                if (pipeline.producersDone || pipeline.failed)
                    return;
                lock.unlock();
                std::this_thread::yield();
                continue;
            }
            b = pipeline.queue.back();
            pipeline.queue.pop_back();
            pipeline.live.Erase(b.p);
        }
        if (FirstMismatch(b.p, b.size, b.id) != b.size)
        {
            pipeline.failed = true;
            ADD_FAILURE() << "a block changed while it was in use";
        }
        pipeline.heap.Free(b.p);
        pipeline.calls++;
    }
}

} // namespace

// Blocks allocated on some threads are freed on others, so they land in the freeing threads'
// caches; every thread then ends, each with a cache holding chunks, and a last one ends with
// a list filled to its limit. Nothing may be handed out twice, lost or freed twice: with every
// thread gone the heap is whole again and counted every call.
TEST(GeneralAllocatorThreads, CachedChunksCrossThreadsAndComeBackWhenThreadsEnd)
{
    Pipeline pipeline;
    pipeline.heap.SetOption(GeneralAllocator::kOptionCoreIncrement, 1 << 20);
    // No trims: a trim empties the trimming thread's cache, and the caches are to keep what
    // they hold until their threads end.
    pipeline.heap.SetOption(GeneralAllocator::kOptionTrimThreshold, 1ll << 40);

    std::vector<std::thread> producers;
    std::vector<std::thread> consumers;
    for (int t = 0; t < 3; ++t)
        producers.emplace_back(Produce, std::ref(pipeline), 0xFEEDull + t, 6000);
    for (int t = 0; t < 3; ++t)
        consumers.emplace_back(Consume, std::ref(pipeline));
    for (std::thread& thread : producers)
        thread.join();
    {
        std::lock_guard<std::mutex> lock(pipeline.mutex);
        pipeline.producersDone = true;
    }
    for (std::thread& thread : consumers)
        thread.join();
    ASSERT_FALSE(pipeline.failed);
    EXPECT_EQ(pipeline.live.Count(), 0u);

    // One thread fills its cache past what it may hold (a list past its length, the whole
    // cache past its bytes) and waits: its chunks are cached, in use to the heap, until it
    // ends.
    std::mutex gateMutex;
    std::condition_variable gate;
    bool filled = false;
    bool mayEnd = false;
    std::thread holder([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 600; ++i)
            blocks.push_back(pipeline.heap.Malloc(i % 2 ? 100 : 100 + (i * 37) % 4000)); // many sizes
        for (void* p : blocks)
            pipeline.heap.Free(p);
        pipeline.calls += 2 * blocks.size();
        std::unique_lock<std::mutex> lock(gateMutex);
        filled = true;
        gate.notify_all();
        gate.wait(lock, [&] { return mayEnd; });
    });
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        gate.wait(lock, [&] { return filled; });
    }
    GeneralAllocator::Statistics held;
    pipeline.heap.GetStatistics(held);
    EXPECT_GT(held.mnCachedChunkCount, 100u);
    EXPECT_GT(held.mnCachedBytes, size_t(256) << 10);
    EXPECT_EQ(held.mnUsedChunkCount, held.mnCachedChunkCount) << "cached chunks are the only ones in use";
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        mayEnd = true;
    }
    gate.notify_all();
    holder.join();

    GeneralAllocator::Statistics s;
    pipeline.heap.GetStatistics(s);
    EXPECT_EQ(s.mnCachedChunkCount, 0u);
    EXPECT_EQ(s.mnCachedBytes, 0u);
    EXPECT_EQ(s.mnOperationCount, pipeline.calls.load()) << "every call counted exactly once";
    ExpectAllFree(pipeline.heap);
}
