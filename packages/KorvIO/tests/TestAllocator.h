#pragma once
// A core allocator for the tests: serves blocks from malloc, remembers the tag of every live
// block and can be told to refuse requests.

#include <KorvIO/KorvIOAllocator.h>
#include <memory/ICoreAllocator.h>

#include <cstdlib>
#include <map>
#include <string>

namespace KorvIOTest {

class TestAllocator : public Korv::Allocator::ICoreAllocator
{
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override
    {
        return Alloc(size, name, flags, 8, 0);
    }

    void* Alloc(size_t size, const char* name, unsigned, unsigned align, unsigned alignOffset) override
    {
        ++mRequests;
        if (mFailAll || (mFailAfter >= 0 && mRequests > mFailAfter))
            return nullptr;
        // The block plus alignOffset must be a multiple of align; align is at most 16 here.
        const size_t slack = 32;
        char* raw = static_cast<char*>(std::malloc(size + slack + alignOffset));
        if (!raw)
            return nullptr;
        uintptr_t p = reinterpret_cast<uintptr_t>(raw) + slack;
        if (align > 1)
            while ((p + alignOffset) % align != 0)
                ++p;
        char* block = reinterpret_cast<char*>(p);
        mLive[block] = Entry{raw, name ? name : ""};
        ++mTagCounts[name ? name : ""];
        return block;
    }

    void Free(void* p, size_t) override
    {
        if (!p)
            return;
        auto it = mLive.find(p);
        if (it == mLive.end())
        {
            ++mBadFrees;
            return;
        }
        std::free(it->second.raw);
        mLive.erase(it);
    }

    size_t LiveBlocks() const { return mLive.size(); }
    int TagCount(const std::string& tag) const
    {
        auto it = mTagCounts.find(tag);
        return it == mTagCounts.end() ? 0 : it->second;
    }
    // Every live and past block was tagged with a name of the I/O library.
    bool AllTagsStartWith(const std::string& prefix) const
    {
        for (const auto& [tag, count] : mTagCounts)
            if (tag.rfind(prefix, 0) != 0)
                return false;
        return true;
    }

    bool mFailAll = false;
    int mFailAfter = -1; // refuse every request after this many, when not negative
    int mRequests = 0;
    int mBadFrees = 0;

private:
    struct Entry
    {
        char* raw;
        std::string name;
    };
    std::map<void*, Entry> mLive;
    std::map<std::string, int> mTagCounts;
};

// Installs a fresh test allocator as the library allocator for one scope.
class ScopedLibraryAllocator
{
public:
    ScopedLibraryAllocator() : mPrevious(Korv::IO::gpCoreAllocator) { Korv::IO::gpCoreAllocator = &mAllocator; }
    ~ScopedLibraryAllocator() { Korv::IO::gpCoreAllocator = mPrevious; }
    TestAllocator* operator->() { return &mAllocator; }
    TestAllocator& Get() { return mAllocator; }

private:
    TestAllocator mAllocator;
    Korv::Allocator::ICoreAllocator* mPrevious;
};

} // namespace KorvIOTest
