#pragma once
// Test helper: runs a body in a child process (a gtest death test that must exit 0), for
// tests that run the engine's shutdown pass, which would otherwise take the process-wide
// singletons away from the tests that follow.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace zo {
namespace test {

template <class Body>
void RunInChildProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::fflush(stdout);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace test
} // namespace zo
