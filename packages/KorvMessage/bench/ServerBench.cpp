// The bus's hot paths: a send to a handful of handlers (no allocation up to 32), a post and
// drain of routine messages (appended without a walk), and a drain of mixed priorities.

#include <KorvMessage/IHandler.h>
#include <KorvMessage/IMessageRC.h>
#include <KorvMessage/Server.h>
#include <memory/ICoreAllocator.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace Korv::Messaging;

class MallocAllocator : public Korv::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return std::malloc(size); }
    void* Alloc(size_t size, const char*, unsigned, unsigned align, unsigned) override {
        void* p = nullptr;
        // posix_memalign refuses alignments smaller than a pointer, hence the raised minimum. It
        // returns nonzero on failure, which becomes the null that callers of Alloc test for.
        return posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size) ? nullptr
                                                                                       : p;
    }
    // free accepts blocks from malloc and posix_memalign alike, so one function serves both forms
    // of Alloc.
    void Free(void* p, size_t) override { std::free(p); }
};

class CountingHandler : public IHandler {
public:
    bool HandleMessage(uint32_t, void*) override {
        ++mCalls;
        return true;
    }
    uint64_t mCalls = 0;
};

// A record that lives for the whole run: its count goes up and down but never reaches 0.
class StaticRecord : public IMessageRC {
public:
    int32_t AddRef() override { return ++mCount; }
    int32_t Release() override { return --mCount; }
    // A batch of 64 posts takes the count from 1 to 65, and the drain brings it back to 1.
    int32_t mCount = 1;
};

void BM_SendToHandlers(benchmark::State& state) {
    MallocAllocator allocator;
    Server server(&allocator);
    std::vector<CountingHandler> handlers(size_t(state.range(0)));
    for (auto& h : handlers)
        server.AddHandler(&h, 0x20106, false, 0);
    // Adds 39 more ids, so that the lookup works on a table of 40 entries. Their low 17 bits are
    // 5, so none equals 0x20106 and the number of handlers called stays as given.
    for (int id = 1; id < 40; ++id)
        server.AddHandler(&handlers[0], uint32_t(id) << 17 | 5, false, 0);
    for (auto _ : state)
        server.MessageSend(0x20106, nullptr);
    // Items are handler calls rather than sends, which makes the rates of different handler counts
    // comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 32 and 33 lie on either side of kDispatchStackCapacity, so their difference shows the cost of
// the heap array.
BENCHMARK(BM_SendToHandlers)->Arg(1)->Arg(8)->Arg(32)->Arg(33)->Arg(128);

void BM_PostAndDrainRoutine(benchmark::State& state) {
    MallocAllocator allocator;
    Server server(&allocator);
    CountingHandler handler;
    server.AddHandler(&handler, 16, false, 0);
    StaticRecord record;
    const int batch = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            server.MessagePost(16, &record, 0);
        benchmark::DoNotOptimize(server.ProcessQueue());
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndDrainRoutine)->Arg(1)->Arg(64)->Arg(1024);

void BM_PostAndDrainMixedPriorities(benchmark::State& state) {
    MallocAllocator allocator;
    Server server(&allocator);
    CountingHandler handler;
    // Registered for all messages, because the loop posts under ids from 0 up to the batch size.
    server.AddHandler(&handler, Server::kMessageIdAll, false, 0);
    const int batch = int(state.range(0));
    for (auto _ : state) {
        // For i from 0 to 4 the priorities are -2, 0, 2, -1 and 1, then they repeat; many posts
        // therefore belong in the middle of the queue instead of at its end.
        for (int i = 0; i < batch; ++i)
            server.MessagePost(uint32_t(i), nullptr, (i * 7) % 5 - 2);
        benchmark::DoNotOptimize(server.ProcessQueue());
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndDrainMixedPriorities)->Arg(64)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
