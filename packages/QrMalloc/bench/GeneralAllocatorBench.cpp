// The general heap against the C library's malloc on one mixed workload, with 1, 2 and 4
// threads sharing one heap: each thread makes 1M calls on a table of 4096 slots, where a call
// frees the slot's block or fills the slot with a new one of 16 to 4096 bytes (log-uniform),
// and touches the block once, as a caller would.
//
// Rounds of every benchmark are interleaved at random (9 each by default) and the medians are
// compared at the end: time of the heap over time of the C library for each thread count.
// Before that, each side runs the 4-thread workload once in a child process of its own, whose
// growth in peak resident memory is reported, again as a ratio.
//
//   build-release/bin/QrMalloc_bench

#include <QrMalloc/GeneralAllocator.h>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Korv::Allocator::GeneralAllocator;

namespace {

constexpr size_t kSlots = 4096;
constexpr size_t kCalls = 1000000;
constexpr int kMaxThreads = 4;
constexpr int kRounds = 9;

struct Step
{
    uint32_t slot;
    uint32_t size;
};

std::vector<Step> MakeWorkload(uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> exponent(std::log(16.0), std::log(4096.0));
    std::vector<Step> steps(kCalls);
    for (Step& step : steps)
    {
        step.slot = static_cast<uint32_t>(rng() % kSlots);
        step.size = std::min<uint32_t>(4096, static_cast<uint32_t>(std::exp(exponent(rng))));
    }
    return steps;
}

const std::vector<Step>& Workload(int thread)
{
    static const std::vector<Step> workloads[kMaxThreads] = {MakeWorkload(0xA110C0), MakeWorkload(0xA110C1),
                                                             MakeWorkload(0xA110C2), MakeWorkload(0xA110C3)};
    return workloads[thread % kMaxThreads];
}

// One heap like the root heap: a 16 MiB first core, 16 MiB increments, shared by every thread.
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
    static void* Allocate(size_t size) { return SharedHeap().Malloc(size, 0); }
    static void Release(void* p) { SharedHeap().Free(p); }
};

struct CLibraryApi
{
    static void* Allocate(size_t size) { return std::malloc(size); }
    static void Release(void* p) { std::free(p); }
};

template <typename Api>
void RunWorkload(int thread)
{
    std::vector<void*> slots(kSlots, nullptr);
    for (const Step& step : Workload(thread))
    {
        void*& slot = slots[step.slot];
        if (slot)
        {
            Api::Release(slot);
            slot = nullptr;
        }
        else
        {
            slot = Api::Allocate(step.size);
            *static_cast<volatile char*>(slot) = 1;
        }
    }
    for (void* slot : slots)
        if (slot)
            Api::Release(slot);
}

template <typename Api>
void MixedWorkload(benchmark::State& state)
{
    for (auto _ : state)
        RunWorkload<Api>(state.thread_index());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCalls));
}

// Resident set figures of this process, in kibibytes ("VmRSS", "VmHWM").
long StatusKiB(const char* field)
{
    std::FILE* const file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            value = std::atol(line + length + 1);
    std::fclose(file);
    return value;
}

// The growth of the peak resident set while the 4-thread workload runs, in a child process
// so that neither side inherits the other's memory; -1 when it cannot be measured.
template <typename Api>
long PeakGrowthKiB()
{
    for (int t = 0; t < kMaxThreads; ++t)
        Workload(t); // made before the fork: both sides start with the same memory
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0)
    {
        Api::Release(Api::Allocate(16)); // whatever the allocator sets up on first use
        long growth = -1;
        std::FILE* const clear = std::fopen("/proc/self/clear_refs", "w");
        if (clear && std::fputs("5", clear) >= 0 && std::fclose(clear) == 0) // peak := current
        {
            const long before = StatusKiB("VmRSS");
            std::vector<std::thread> threads;
            for (int t = 0; t < kMaxThreads; ++t)
                threads.emplace_back(RunWorkload<Api>, t);
            for (std::thread& thread : threads)
                thread.join();
            growth = StatusKiB("VmHWM") - before;
        }
        const ssize_t written = write(pipeEnds[1], &growth, sizeof growth);
        _exit(written == sizeof growth ? 0 : 1);
    }
    close(pipeEnds[1]);
    long growth = -1;
    if (child < 0 || read(pipeEnds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(pipeEnds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth;
}

// The console output, and the median time of every benchmark by name and thread count.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mMedians[run.run_name.function_name][static_cast<int>(run.threads)] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        const auto heap = mMedians.find("Mixed/GeneralAllocator");
        const auto clib = mMedians.find("Mixed/glibc");
        if (heap == mMedians.end() || clib == mMedians.end())
            return;
        std::printf("\nGeneral heap time / glibc time (median of the rounds; target at most 1.20):\n");
        for (const auto& [threads, time] : heap->second)
        {
            const auto other = clib->second.find(threads);
            if (other != clib->second.end() && other->second > 0)
                std::printf("  %d thread%s: %.2f\n", threads, threads == 1 ? " " : "s", time / other->second);
        }
    }

private:
    std::map<std::string, std::map<int, double>> mMedians;
};

} // namespace

BENCHMARK_TEMPLATE(MixedWorkload, GeneralHeapApi)
    ->Name("Mixed/GeneralAllocator")->ThreadRange(1, kMaxThreads)->Iterations(1)->Repetitions(kRounds)
    ->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(MixedWorkload, CLibraryApi)
    ->Name("Mixed/glibc")->ThreadRange(1, kMaxThreads)->Iterations(1)->Repetitions(kRounds)
    ->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const long heapPeak = PeakGrowthKiB<GeneralHeapApi>();
    const long clibPeak = PeakGrowthKiB<CLibraryApi>();
    std::printf("Peak resident growth, %d threads: general heap %ld KiB, glibc %ld KiB", kMaxThreads, heapPeak,
                clibPeak);
    if (heapPeak > 0 && clibPeak > 0)
        std::printf(", ratio %.2f (target at most 1.10)", double(heapPeak) / double(clibPeak));
    std::printf("\n\n");

    // Rounds of the different benchmarks alternate unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
