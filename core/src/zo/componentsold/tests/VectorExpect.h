#pragma once
// Vector comparison shared by the component tests.

#include <gtest/gtest.h>
#include <Vectormath/Aos.h>

namespace zo {
namespace componentsold {
namespace testing {

inline void ExpectNear(const Vectormath::Aos::Vector3& actual, const Vectormath::Aos::Vector3& expected)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), 1e-5f);
    EXPECT_NEAR(actual.getY(), expected.getY(), 1e-5f);
    EXPECT_NEAR(actual.getZ(), expected.getZ(), 1e-5f);
}

} // namespace testing
} // namespace componentsold
} // namespace zo
