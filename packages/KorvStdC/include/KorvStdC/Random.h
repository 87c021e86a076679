#pragma once
// A small, fast generator of uniform integers and doubles. Not for anything that must be
// unpredictable. No lock: one thread at a time uses a generator.
//
// Seeding from the clock (SetSeed(kSeedFromClock), and RandomDoubleUniform on a zero state)
// takes GetClockSeed(): the low 32 bits of the monotonic tick, unless a fixed clock seed is set
// so that tests and replays repeat exactly:
//  - SetClockSeedOverride(seed) fixes it for the whole process until ClearClockSeedOverride();
//  - otherwise the environment variable "KORV_RANDOM_SEED", read once at the first clock
//    seeding, fixes it when it holds a 32-bit number (decimal, or hexadecimal after 0x).
// A clock seed is never 0 (0 becomes 0xAAAAAAAA), so a generator seeded from it never sticks.

#include <cstdint>

namespace Korv {
namespace StdC {

class RandomLinearCongruential
{
public:
    // Seed value that asks for the clock seed.
    static constexpr uint32_t kSeedFromClock = 0xFFFFFFFF;
    // What seed 0 stores.
    static constexpr uint32_t kSeedForZero = 0xAAAAAAAA;

    explicit RandomLinearCongruential(uint32_t seed = kSeedFromClock) { SetSeed(seed); }

    // 0 stores kSeedForZero, kSeedFromClock stores GetClockSeed(), anything else as is.
    void SetSeed(uint32_t seed);
    // The state.
    uint32_t GetSeed() const { return mnSeed; }

    // Uniform in [0, limit); 0 for a limit of 0 or 1. Each call advances the state at least
    // once: x = state * 1103515245 + 12345 in 64 bits, the new state is its low 32 bits and
    // the drawn value bits 16 to 47. A power-of-two limit scales one draw; any other limit
    // draws until the value lies in a complete block of limit values.
    uint32_t RandomUint32Uniform(uint32_t limit);

    // Uniform in [0, 1) with a resolution of 2^-32: state = state * 663608941 (a zero state is
    // first seeded from the clock), read as a signed 32-bit value times 2^-32 plus 0.5.
    double RandomDoubleUniform();

    static void SetClockSeedOverride(uint32_t seed);
    static void ClearClockSeedOverride();
    // The value that seeding from the clock takes now.
    static uint32_t GetClockSeed();

private:
    uint32_t mnSeed = kSeedForZero; // the state shared by both recurrences
};

} // namespace StdC
} // namespace Korv
