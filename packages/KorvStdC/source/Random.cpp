#include <KorvStdC/Random.h>
#include <KorvStdC/Time.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace Korv {
namespace StdC {

namespace {

// The override set by SetClockSeedOverride: the seed in the low 32 bits, kOverrideSet when set.
constexpr uint64_t kOverrideSet = uint64_t(1) << 32;
std::atomic<uint64_t> gClockSeedOverride{0};

// The seed fixed by the environment, or 0 when none is (kOverrideSet marks a valid value).
uint64_t ReadEnvironmentSeed()
{
    const char* text = std::getenv("KORV_RANDOM_SEED");
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != 0 || value > 0xFFFFFFFFu || text[0] == '-')
        return 0;
    return kOverrideSet | value;
}

} // namespace

void RandomLinearCongruential::SetClockSeedOverride(uint32_t seed)
{
    gClockSeedOverride.store(kOverrideSet | seed, std::memory_order_relaxed);
}

void RandomLinearCongruential::ClearClockSeedOverride()
{
    gClockSeedOverride.store(0, std::memory_order_relaxed);
}

uint32_t RandomLinearCongruential::GetClockSeed()
{
    static const uint64_t environmentSeed = ReadEnvironmentSeed();
    const uint64_t set = gClockSeedOverride.load(std::memory_order_relaxed);
    uint32_t seed;
    if (set & kOverrideSet)
        seed = static_cast<uint32_t>(set);
    else if (environmentSeed & kOverrideSet)
        seed = static_cast<uint32_t>(environmentSeed);
    else
        seed = static_cast<uint32_t>(GetStopwatchTick());
    return seed != 0 ? seed : kSeedForZero;
}

void RandomLinearCongruential::SetSeed(uint32_t seed)
{
    if (seed == 0)
        mnSeed = kSeedForZero;
    else if (seed == kSeedFromClock)
        mnSeed = GetClockSeed();
    else
        mnSeed = seed;
}

uint32_t RandomLinearCongruential::RandomUint32Uniform(uint32_t limit)
{
    auto step = [this] {
        const uint64_t x = uint64_t(mnSeed) * 1103515245u + 12345u;
        mnSeed = static_cast<uint32_t>(x);
        return static_cast<uint32_t>(x >> 16);
    };

    // 0 and powers of two: scaling one draw is exact and needs no division.
    if ((limit & (limit - 1)) == 0)
        return static_cast<uint32_t>((uint64_t(step()) * limit) >> 32);

    // Draws in the incomplete last block of limit values below 2^32 would favour the low
    // results; they are drawn again.
    for (;;)
    {
        const uint32_t r = step();
        const uint32_t result = r % limit;
        if (uint64_t(r - result) + (limit - 1) <= 0xFFFFFFFFu)
            return result;
    }
}

double RandomLinearCongruential::RandomDoubleUniform()
{
    // A multiplicative step from 0 stays at 0.
    if (mnSeed == 0)
        mnSeed = GetClockSeed();
    mnSeed *= 663608941u;
    return static_cast<int32_t>(mnSeed) * (1.0 / 4294967296.0) + 0.5;
}

} // namespace StdC
} // namespace Korv
