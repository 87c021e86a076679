// Interned names: one pooled copy per text, compared by pointer, from any thread.

#include "zo/Fnv1.h"
#include "zo/Symbol.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

TEST(Symbol, EqualTextsShareOnePointer)
{
    char first[] = "wheel_front_left";
    char second[] = "wheel_front_left";
    ASSERT_NE(static_cast<void*>(first), static_cast<void*>(second));

    const char* pooled = zo::Symbol::Lookup(first);
    EXPECT_EQ(zo::Symbol::Lookup(second), pooled);
    EXPECT_NE(pooled, first); // the pool keeps its own copy
    first[0] = 'X';           // ... so the caller's buffer may change afterwards
    EXPECT_STREQ(pooled, "wheel_front_left");

    EXPECT_EQ(zo::Symbol(first), zo::Symbol("Xheel_front_left"));
    EXPECT_NE(zo::Symbol(first), zo::Symbol(second));

    std::unordered_map<zo::Symbol, int> byName;
    byName[zo::Symbol("a")] = 1;
    byName[zo::Symbol(std::string("a").c_str())] += 1;
    EXPECT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName[zo::Symbol("a")], 2);
}

TEST(Symbol, NullAndEmptyAreTheEmptyName)
{
    EXPECT_EQ(zo::Symbol::Lookup(nullptr), zo::Symbol::s_EmptyName);
    EXPECT_EQ(zo::Symbol::Lookup(""), zo::Symbol::s_EmptyName);
    EXPECT_EQ(zo::Symbol(), zo::Symbol(""));
    EXPECT_TRUE(zo::Symbol(nullptr).empty());
}

TEST(Symbol, Fnv1Hash)
{
    EXPECT_EQ(zo::Fnv1Hash32("", 0), 0x811C9DC5u);
    EXPECT_EQ(zo::Fnv1Hash32("a", 1), 0x050C5D7Eu);
    // Wide text hashes the low byte of each unit.
    EXPECT_EQ(zo::Fnv1Hash32(u"\u0161", 1), zo::Fnv1Hash32("a", 1));
}

// Loader threads and the main thread intern the same names at once: every thread must get the
// same pointer for a name, and the pool must hold each name once.
TEST(Symbol, ThreadsInternTheSameNames)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 2000;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
        names.push_back("threaded/symbol/" + std::to_string(i));

    const size_t before = zo::Symbol::GetPoolSize();
    std::vector<std::vector<const char*>> seen(kThreads, std::vector<const char*>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &names, &seen]() {
            // Each thread walks the names from a different start, so first uses collide.
            for (int k = 0; k < kNames; ++k)
            {
                const int i = (k + t * kNames / kThreads) % kNames;
                seen[t][i] = zo::Symbol(names[i].c_str()).c_str();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (int i = 0; i < kNames; ++i)
    {
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(seen[t][i], seen[0][i]) << names[i];
        ASSERT_STREQ(seen[0][i], names[i].c_str());
    }
    EXPECT_EQ(zo::Symbol::GetPoolSize(), before + kNames);
}

TEST(Symbol, ShutdownEmptiesThePool)
{
    zo::Symbol::Lookup("before shutdown");
    zo::Symbol::Shutdown();
    EXPECT_EQ(zo::Symbol::GetPoolSize(), 0u);
    EXPECT_EQ(zo::Symbol::Lookup(""), zo::Symbol::s_EmptyName);
    // The pool starts again for anything looked up later.
    const char* again = zo::Symbol::Lookup("after shutdown");
    EXPECT_EQ(zo::Symbol::Lookup("after shutdown"), again);
    EXPECT_EQ(zo::Symbol::GetPoolSize(), 1u);
}

} // namespace
