#pragma once
// One of the application delegate's queues of received notifications or opened addresses:
// texts in arrival order, each guarded by the queue's own lock so that any thread may read.

#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace Korv {
namespace Plarn {

class NotificationQueue
{
public:
    void Push(std::string item)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mItems.push_back(std::move(item));
    }
    // The first item, or none.
    std::optional<std::string> GetHead() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mItems.empty())
            return std::nullopt;
        return mItems.front();
    }
    // Removes the first item; nothing when empty.
    void Pop()
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mItems.empty())
            mItems.pop_front();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mItems.clear();
    }

private:
    mutable std::mutex mLock;  // guards mItems
    std::deque<std::string> mItems;
};

} // namespace Plarn
} // namespace Korv
