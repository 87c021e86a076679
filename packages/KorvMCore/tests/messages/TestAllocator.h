/*
 * Keeps each block's address and tag in a map from Alloc until Free, and answers the tests'
 * questions about live blocks from that map. One mutex guards all state, so one thread may
 * allocate while another frees.
 */
#pragma once
// A core allocator over malloc for the message tests: counts live blocks per tag, records
// the alignment asked for, refuses blocks it did not hand out, and can be told to fail.

#include <memory/ICoreAllocator.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace Korv::Plarn::Testing {

class TestAllocator : public Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override {
        // Takes no lock itself, because the overload it calls locks the same non-recursive mutex.
        // The alignment is recorded as 0.
        return Alloc(size, name, flags, 0, 0);
    }
    void* Alloc(size_t size, const char* name, unsigned, unsigned align, unsigned) override {
        std::lock_guard<std::mutex> lock(mMutex);
        mLastAlign = align;
        if (mFail)
            return nullptr;
        void* p = nullptr;
        // posix_memalign needs at least pointer alignment, so smaller requests are raised to it. A
        // size of 0 becomes 1, which gives every request a real block.
        if (posix_memalign(&p, align > sizeof(void*) ? align : sizeof(void*), size ? size : 1))
            return nullptr;
        mBlocks[p] = name ? name : "";
        return p;
    }
    void Free(void* p, size_t) override {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mBlocks.find(p);
        if (it == mBlocks.end()) {
            // A null, unknown or already freed pointer is only counted and never reaches free.
            ++mBadFrees;
            return;
        }
        mBlocks.erase(it);
        std::free(p);
    }

    void SetFail(bool fail) {
        std::lock_guard<std::mutex> lock(mMutex);
        mFail = fail;
    }
    size_t GetLiveCount() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBlocks.size();
    }
    size_t GetLiveCount(const std::string& tag) const {
        std::lock_guard<std::mutex> lock(mMutex);
        size_t n = 0;
        for (const auto& block : mBlocks)
            n += block.second == tag;
        return n;
    }
    unsigned GetLastAlign() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLastAlign;
    }
    int GetBadFreeCount() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBadFrees;
    }

private:
    mutable std::mutex mMutex;
    std::map<void*, std::string> mBlocks;
    unsigned mLastAlign = 0;
    int mBadFrees = 0;
    bool mFail = false;
};

}  // namespace Korv::Plarn::Testing
