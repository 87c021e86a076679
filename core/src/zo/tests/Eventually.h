#pragma once
// Test helper: polls a condition until it holds or a generous time runs out, so that thread
// tests end in seconds even when the code under test is broken.

#include <chrono>
#include <thread>

namespace zo {
namespace test {

constexpr int kEventuallyMilliseconds = 10000;

template <class Condition>
bool Eventually(Condition condition, int milliseconds = kEventuallyMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace test
} // namespace zo
