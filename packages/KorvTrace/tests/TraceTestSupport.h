#pragma once
// Test doubles shared by the trace library's tests: an allocator that records every block, a
// tracer that records what it is given, standard-output capture and checks for tests that
// run in a process of their own.

#include <KorvTrace/ITraceServer.h>
#include <KorvTrace/TraceHelper.h>

#include <memory/ICoreAllocator.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace TraceTest {

// Hands out malloc memory at the requested alignment and offset and remembers every block.
class RecordingAllocator : public Korv::Allocator::ICoreAllocator
{
public:
    struct Block
    {
        size_t mSize;
        std::string mTag; // "(null)" for an untagged block
        unsigned mFlags;
        unsigned mAlign;
        unsigned mAlignOffset;
    };

    void* Alloc(size_t size, const char* name, unsigned flags) override
    {
        return Alloc(size, name, flags, 8, 0);
    }

    void* Alloc(size_t size, const char* name, unsigned flags, unsigned align,
                unsigned alignOffset) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mbFail)
            return nullptr;
        if (align < 1)
            align = 1;
        char* raw = static_cast<char*>(std::malloc(size + align + alignOffset));
        if (!raw)
            return nullptr;
        uintptr_t user = reinterpret_cast<uintptr_t>(raw) + alignOffset;
        user = (user + align - 1) / align * align;
        char* block = reinterpret_cast<char*>(user - alignOffset);
        mRaw[block] = raw;
        mBlocks[block] = Block{size, name ? name : "(null)", flags, align, alignOffset};
        mLast = mBlocks[block];
        return block;
    }

    void Free(void* p, size_t = 0) override
    {
        if (!p)
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        auto raw = mRaw.find(p);
        if (raw == mRaw.end())
        {
            ++mnForeignFrees;
            return;
        }
        std::free(raw->second);
        mRaw.erase(raw);
        mBlocks.erase(p);
    }

    size_t LiveBlocks(const std::string& tag)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        size_t count = 0;
        for (const auto& block : mBlocks)
            count += block.second.mTag == tag;
        return count;
    }

    bool Owns(const void* p)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBlocks.count(const_cast<void*>(p)) != 0;
    }

    // The record of a live block; a default record for an address it does not own.
    Block BlockOf(const void* p)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto block = mBlocks.find(const_cast<void*>(p));
        return block == mBlocks.end() ? Block{} : block->second;
    }

    Block Last()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLast;
    }

    void SetFail(bool fail)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbFail = fail;
    }

    int ForeignFrees() const { return mnForeignFrees; }

private:
    std::mutex mMutex;
    std::map<void*, char*> mRaw;
    std::map<void*, Block> mBlocks;
    Block mLast{};
    bool mbFail = false;
    int mnForeignFrees = 0;
};

// The library allocator of every test executable (installed before main, never destroyed, so
// that the exit-time release of the library's slots can still free into it).
RecordingAllocator& LibraryAllocator();

// A tracer that records its calls; optionally a trace server with a reporter.
class RecordingTracer : public Korv::Trace::ITraceServer
{
public:
    struct Call
    {
        const Korv::Trace::TraceHelper* mpHelper;
        std::string mText;
    };

    int AddRef() override { return ++mnRefCount; }
    int Release() override
    {
        const int count = --mnRefCount;
        if (count == 0 && mpOnLastRelease)
            mpOnLastRelease();
        return count;
    }
    void* AsInterface(Korv::Trace::InterfaceId id) override
    {
        if (id == Korv::Trace::ITracer::kIID || id == Korv::Trace::IUnknown32::kIID)
            return static_cast<Korv::Trace::ITracer*>(this);
        if (id == Korv::Trace::ITraceServer::kIID && mbServer)
            return static_cast<Korv::Trace::ITraceServer*>(this);
        return nullptr;
    }
    intptr_t Trace(const Korv::Trace::TraceHelper& helper, const char* text) override
    {
        mCalls.push_back({&helper, text ? text : "(null)"});
        return 7;
    }
    intptr_t TraceV(const Korv::Trace::TraceHelper& helper, const char* format,
                    va_list arguments) override
    {
        char line[256];
        std::vsnprintf(line, sizeof line, format, arguments);
        mCalls.push_back({&helper, std::string("V:") + line});
        return 8;
    }
    bool IsFiltered(const Korv::Trace::TraceHelper&) override { return mbFilter; }
    void SetFlushOnWrite(bool) override {}
    bool GetFlushOnWrite() override { return true; }

    Korv::Allocator::ICoreAllocator* GetAllocator() override { return mpServerAllocator; }
    Korv::Trace::ILogReporter* GetLogReporter(const char* name) override
    {
        mReporterNames.push_back(name ? name : "(null)");
        if (mpReporter)
            mpReporter->AddRef();
        return mpReporter;
    }
    bool SetFormatter(Korv::Trace::ILogFormatter* formatter) override;

    std::atomic<int> mnRefCount{0};
    void (*mpOnLastRelease)() = nullptr;
    bool mbServer = false;
    bool mbFilter = false;
    std::vector<Call> mCalls;
    Korv::Allocator::ICoreAllocator* mpServerAllocator = nullptr;
    Korv::Trace::ILogReporter* mpReporter = nullptr;
    Korv::Trace::ILogFormatter* mpFormatter = nullptr;
    std::vector<std::string> mReporterNames;
};

// Captures what the process writes to standard output between construction and Take.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        testing::internal::CaptureStdout();
    }
    ~StdoutCapture()
    {
        if (!mbTaken)
            Take();
    }
    std::string Take()
    {
        mbTaken = true;
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

private:
    bool mbTaken = false;
};

// Checks for the body of a test that runs in a process of its own (EXPECT_EXIT with the
// "threadsafe" style, which starts the test executable afresh): a failed check ends the process
// with code 1 and says which; a body that passes ends with PassInOwnProcess.
#define TRACE_CHECK(condition)                                                                 \
    do                                                                                         \
    {                                                                                          \
        if (!(condition))                                                                      \
        {                                                                                      \
            std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition);       \
            std::fflush(stderr);                                                               \
            std::_Exit(1);                                                                     \
        }                                                                                      \
    } while (0)

// Runs the static destructors (the exit-time release of the library's slots) on the way out.
[[noreturn]] inline void PassInOwnProcess()
{
    std::fprintf(stderr, "checks passed\n");
    std::fflush(stderr);
    std::exit(0);
}

#define EXPECT_PASSES_IN_OWN_PROCESS(body)                                                     \
    do                                                                                         \
    {                                                                                          \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                        \
        EXPECT_EXIT(body, testing::ExitedWithCode(0), "checks passed");                        \
    } while (0)

} // namespace TraceTest
