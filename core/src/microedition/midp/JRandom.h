#pragma once
// The platform library's 48-bit linear congruential generator.

#include "microedition/midp/Object.h"

#include <cstdint>

namespace midp {

class JRandom : public Object
{
public:
    // Seeded from the engine clock: its milliseconds (low 48 bits) XOR 0x5DEECE66D; while a
    // seed override is set, from that seed as JRandom(seed) would be.
    JRandom();
    // Starts from the given seed as it stands (low 48 bits), so that tests can repeat a run.
    explicit JRandom(int64_t seed);

    // Generators made by the default constructor inside code under test (particle emitters)
    // cannot be handed a seed; the override makes tests and replays repeat them. Any thread.
    static void SetSeedOverride(int64_t seed);
    static void ClearSeedOverride();

    // Restarts the sequence from the seed (low 48 bits).
    void SetSeed(int64_t seed) { m_Seed = seed & kMask; }

    // A float in [0, 1): the top 24 of the 48 seed bits after one step, times 2^-24.
    float NextFloat();

    int64_t GetSeed() const { return m_Seed; }

private:
    static constexpr int64_t kMultiplier = 0x5DEECE66DLL;
    static constexpr int64_t kAddend = 0xBLL;
    static constexpr int64_t kMask = (int64_t(1) << 48) - 1;

    int64_t m_Seed = 0; // only the low 48 bits are used
};

} // namespace midp
