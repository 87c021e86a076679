#include <KorvStdC/Random.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace Korv::StdC;

namespace {

// Leaves the clock seed as it found it (free) whatever the test does.
struct ClockSeedGuard
{
    ~ClockSeedGuard() { RandomLinearCongruential::ClearClockSeedOverride(); }
};

} // namespace

// Values worked out by hand from the recurrences; a replay depends on every one of them.
TEST(RandomLinearCongruential, IntegerSequenceGoldenValues)
{
    RandomLinearCongruential random(0);
    EXPECT_EQ(random.GetSeed(), 0xAAAAAAAAu);
    // x = 0x2BD9899DD426A69B, drawn value 0x899DD426, scaled to 256.
    EXPECT_EQ(random.RandomUint32Uniform(256), 137u);
    EXPECT_EQ(random.GetSeed(), 0xD426A69Bu);

    struct Step
    {
        uint32_t limit;
        uint32_t result;
        uint32_t stateAfter;
    };
    // From seed 12345, one call after another.
    const Step steps[] = {
        {1000, 892, 0xD3DC167E},
        {1000, 324, 0xA70427DF},
        {0, 0, 0xD6651C2C}, // limit 0 and 1 give 0 but still advance
        {1, 0, 0x0DAA96F5},
        {3, 1, 0xC21F1C8A},
        {256, 69, 0x3EAD62FB},
        {0x80000000, 1236788878, 0xCD1DCF18},
        {0xFFFFFFFF, 1970909018, 0xAF5AAD71},
    };
    random.SetSeed(12345);
    for (const Step& s : steps)
    {
        EXPECT_EQ(random.RandomUint32Uniform(s.limit), s.result) << s.limit;
        EXPECT_EQ(random.GetSeed(), s.stateAfter) << s.limit;
    }

    // The first draw, 0xC0002164, lies in the incomplete block above 0xC0000000 and is drawn
    // again; the state of the second draw remains.
    random.SetSeed(0x4000ACC9);
    EXPECT_EQ(random.RandomUint32Uniform(0xC0000000), 0x834C2545u);
    EXPECT_EQ(random.GetSeed(), 0x2545DEEFu);
}

TEST(RandomLinearCongruential, DoubleSequenceGoldenValuesAndRange)
{
    RandomLinearCongruential random(0);
    EXPECT_NEAR(random.RandomDoubleUniform(), 0.063661002, 1e-9);
    EXPECT_EQ(random.GetSeed(), 0x904C1662u);

    const struct
    {
        uint32_t state;
        double value;
    } steps[] = {
        {0x14E114FB, 0.5815594780724496},
        {0xDF4698DF, 0.3721709770616144},
        {0x757378F3, 0.958793219877407},
    };
    random.SetSeed(7);
    for (const auto& s : steps)
    {
        EXPECT_DOUBLE_EQ(random.RandomDoubleUniform(), s.value);
        EXPECT_EQ(random.GetSeed(), s.state);
    }

    // The states that give the extremes: 0x7FFFFFFF (highest) and 0x80000000 (lowest).
    random.SetSeed(0x313F249B);
    const double highest = random.RandomDoubleUniform();
    EXPECT_EQ(random.GetSeed(), 0x7FFFFFFFu);
    EXPECT_LT(highest, 1.0);
    EXPECT_EQ(highest, 1.0 - 1.0 / 4294967296.0);
    random.SetSeed(0x80000000);
    EXPECT_EQ(random.RandomDoubleUniform(), 0.0);
}

TEST(RandomLinearCongruential, ResultsStayInRange)
{
    RandomLinearCongruential random(99);
    for (int i = 0; i < 10000; ++i)
    {
        ASSERT_LT(random.RandomUint32Uniform(3), 3u);
        ASSERT_LT(random.RandomUint32Uniform(1000), 1000u);
        ASSERT_LT(random.RandomUint32Uniform(64), 64u);
        const double d = random.RandomDoubleUniform();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}

TEST(RandomLinearCongruential, ClockSeedOverride)
{
    ClockSeedGuard guard;
    RandomLinearCongruential::SetClockSeedOverride(0x1234);
    EXPECT_EQ(RandomLinearCongruential::GetClockSeed(), 0x1234u);
    RandomLinearCongruential random; // seeded from the clock
    EXPECT_EQ(random.GetSeed(), 0x1234u);
    random.SetSeed(RandomLinearCongruential::kSeedFromClock);
    EXPECT_EQ(random.GetSeed(), 0x1234u);

    // 0xFC77A683 steps to a zero state; the double path then reseeds from the clock seed
    // instead of returning 0.5 forever.
    random.SetSeed(0xFC77A683);
    random.RandomUint32Uniform(2);
    ASSERT_EQ(random.GetSeed(), 0u);
    EXPECT_DOUBLE_EQ(random.RandomDoubleUniform(), 0.5095954025164247);
    EXPECT_EQ(random.GetSeed(), 0x0274D824u);

    // A fixed clock seed of 0 would stick at 0.5 too.
    RandomLinearCongruential::SetClockSeedOverride(0);
    EXPECT_EQ(RandomLinearCongruential::GetClockSeed(), 0xAAAAAAAAu);

    RandomLinearCongruential::ClearClockSeedOverride();
    EXPECT_NE(RandomLinearCongruential::GetClockSeed(), 0u);
}

// The environment is read once per process, so each check runs in a fresh process.
TEST(RandomLinearCongruentialDeathTest, EnvironmentFixesTheClockSeed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct
    {
        const char* text;
        bool fixes;
        uint32_t seed;
    } cases[] = {
        {"305419896", true, 305419896},
        {"0xDEADBEEF", true, 0xDEADBEEF},
        {"0", true, 0xAAAAAAAA},
        {"0x100000000", false, 0},
        {"12abc", false, 0},
        {"-1", false, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EXIT(
            {
                setenv("KORV_RANDOM_SEED", c.text, 1);
                const uint32_t first = RandomLinearCongruential::GetClockSeed();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const uint32_t second = RandomLinearCongruential::GetClockSeed();
                // Without a valid fixed seed the clock moves on between the two reads.
                bool ok = c.fixes ? first == c.seed && second == c.seed : first != second;
                RandomLinearCongruential random(RandomLinearCongruential::kSeedFromClock);
                ok = ok && (!c.fixes || random.GetSeed() == c.seed);
                // SetClockSeedOverride takes precedence over the environment.
                RandomLinearCongruential::SetClockSeedOverride(77);
                ok = ok && RandomLinearCongruential::GetClockSeed() == 77;
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.text;
    }
}
