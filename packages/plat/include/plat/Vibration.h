#pragma once
// The vibration motor: a desktop has none, so each vibration is counted for tests to read.
// Any thread.

#include <atomic>
#include <cstdint>

namespace plat {

class Vibration {
public:
    void vibrate() { mCount.fetch_add(1, std::memory_order_relaxed); }
    uint64_t count() const { return mCount.load(std::memory_order_relaxed); }

private:
    std::atomic<uint64_t> mCount{0};
};

} // namespace plat
