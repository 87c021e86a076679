#pragma once
// A core allocator over malloc for the tests: counts live blocks (in total and per tag),
// checks every alignment asked for, and can be told to fail from some allocation on.

#include <memory/ICoreAllocator.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace Korv::Messaging::Testing {

class TestAllocator : public Allocator::ICoreAllocator {
public:
    ~TestAllocator() override = default;

    void* Alloc(size_t size, const char* name, unsigned flags) override {
        return Alloc(size, name, flags, 8, 0);
    }
    void* Alloc(size_t size, const char* name, unsigned, unsigned align, unsigned) override {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mFailAfter == 0)
            return nullptr;
        if (mFailAfter > 0)
            --mFailAfter;
        if (mFailOne >= 0 && mFailOne-- == 0)
            return nullptr;
        if (align < sizeof(void*))
            align = sizeof(void*);
        void* p = nullptr;
        if (posix_memalign(&p, align, size ? size : 1) != 0)
            return nullptr;
        const std::string tag = name ? name : "";
        mTags[p] = tag;
        ++mLiveByTag[tag];
        ++mAllocCount;
        return p;
    }
    void Free(void* p, size_t) override {
        if (!p)
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mTags.find(p);
        if (it == mTags.end()) {
            ++mBadFrees;
            return;
        }
        --mLiveByTag[it->second];
        mTags.erase(it);
        std::free(p);
    }

    // Allocations that still succeed; -1 for no limit.
    void FailAfter(int count) {
        std::lock_guard<std::mutex> lock(mMutex);
        mFailAfter = count;
    }
    // Lets skip allocations succeed, fails the next one, then succeeds again.
    void FailOne(int skip) {
        std::lock_guard<std::mutex> lock(mMutex);
        mFailOne = skip;
    }
    size_t GetLiveCount() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTags.size();
    }
    int GetLiveCount(const char* tag) const {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mLiveByTag.find(tag ? tag : "");
        return it == mLiveByTag.end() ? 0 : it->second;
    }
    size_t GetAllocCount() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mAllocCount;
    }
    int GetBadFreeCount() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBadFrees;
    }

private:
    mutable std::mutex mMutex;
    std::map<void*, std::string> mTags;
    std::map<std::string, int> mLiveByTag;
    size_t mAllocCount = 0;
    int mBadFrees = 0;
    int mFailAfter = -1;
    int mFailOne = -1;
};

}  // namespace Korv::Messaging::Testing
