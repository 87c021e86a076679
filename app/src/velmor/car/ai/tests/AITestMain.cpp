// Every clock-seeded generator of the AI, the traffic and the cars draws from one fixed seed,
// so each test sees the same race every run.

#include "KorvStdC/Random.h"

#include <gtest/gtest.h>

namespace {

class FixedSeed : public ::testing::Environment
{
public:
    void SetUp() override { Korv::StdC::RandomLinearCongruential::SetClockSeedOverride(0x5EED0031u); }
};

const ::testing::Environment* const kFixedSeed = ::testing::AddGlobalTestEnvironment(new FixedSeed);

} // namespace
