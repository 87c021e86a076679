// Owners of one shared buffer made and dropped on several threads at once, as loader threads do
// with the user data of a cached scene object: the ring must stay whole, so the bytes outlive
// every owner but the last and are freed once (the sanitizer runs watch both).

#include "zo/MemoryBuffer.h"
#include "zo/MemoryBufferStream.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(MemoryBufferThreads, CopiesMadeAndDroppedOnManyThreadsKeepTheRingWhole)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    auto shared = std::make_unique<zo::MemoryBuffer>(bytes, sizeof(bytes));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int round = 0; round < 2000; ++round)
            {
                zo::MemoryBuffer copy(*shared);
                zo::MemoryBuffer assigned;
                assigned = copy;
                zo::MemoryBufferStream stream(assigned);
                ASSERT_EQ(stream.GetSize(), 8);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    // Were a link lost, the original would count itself alone and free the bytes under the copy.
    const zo::MemoryBuffer survivor(*shared);
    shared.reset();
    ASSERT_EQ(survivor.GetSize(), sizeof(bytes));
    EXPECT_EQ(survivor.GetData()[7], 8);
}
