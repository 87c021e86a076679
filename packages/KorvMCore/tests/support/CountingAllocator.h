#pragma once
// A core allocator for the shell's tests: blocks from the C library, each one remembered with
// its tag and alignment so that tests can check what is still held and by whom. It can be
// told to refuse blocks (all, or those of one tag) to exercise the failure paths.

#include <memory/ICoreAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Korv {
namespace Plarn {
namespace ShellTest {

class CountingAllocator : public Allocator::ICoreAllocator
{
public:
    struct Block
    {
        size_t mSize;
        std::string mTag;
        unsigned mAlignment;
    };

    ~CountingAllocator() override
    {
        for (auto& [p, block] : mBlocks)
            std::free(p);
    }

    void* Alloc(size_t size, const char* name, unsigned flags) override
    {
        return Alloc(size, name, flags, 16, 0);
    }

    void* Alloc(size_t size, const char* name, unsigned flags, unsigned align, unsigned alignOffset) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        const std::string tag = name ? name : "";
        if (mRefuseAll || (!mRefusedTag.empty() && tag == mRefusedTag))
            return nullptr;
        const size_t alignment = align < 16 ? 16 : align;
        void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment + alignment);
        if (!p)
            return nullptr;
        mBlocks[p] = Block{size, tag, align};
        mAllocationCount++;
        return p;
    }

    void Free(void* p, size_t) override
    {
        if (!p)
            return;
        std::lock_guard<std::mutex> lock(mLock);
        auto it = mBlocks.find(p);
        if (it == mBlocks.end())
        {
            mForeignFrees++;
            return;
        }
        mBlocks.erase(it);
        std::free(p);
    }

    size_t GetLiveBlockCount() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mBlocks.size();
    }

    // Live blocks with this tag.
    size_t GetLiveBlockCount(const std::string& tag) const
    {
        std::lock_guard<std::mutex> lock(mLock);
        size_t count = 0;
        for (auto& [p, block] : mBlocks)
            count += block.mTag == tag;
        return count;
    }

    // The block that holds p, or null.
    const Block* FindBlock(const void* p) const
    {
        std::lock_guard<std::mutex> lock(mLock);
        auto it = mBlocks.find(const_cast<void*>(p));
        return it == mBlocks.end() ? nullptr : &it->second;
    }

    std::vector<std::string> GetLiveTags() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        std::vector<std::string> tags;
        for (auto& [p, block] : mBlocks)
            tags.push_back(block.mTag);
        return tags;
    }

    size_t GetAllocationCount() const { return mAllocationCount; }
    // Frees of blocks this allocator never gave out.
    size_t GetForeignFreeCount() const { return mForeignFrees; }

    void SetRefuseAll(bool refuse) { mRefuseAll = refuse; }
    void SetRefusedTag(const std::string& tag) { mRefusedTag = tag; }

private:
    mutable std::mutex mLock;  // guards mBlocks
    std::map<void*, Block> mBlocks;
    size_t mAllocationCount = 0;
    size_t mForeignFrees = 0;
    bool mRefuseAll = false;
    std::string mRefusedTag;
};

} // namespace ShellTest
} // namespace Plarn
} // namespace Korv
