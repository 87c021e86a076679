#include "microedition/midp/JRandom.h"

#include <KorvStdC/Time.h>

#include <atomic>

namespace midp {

namespace {

// The engine clock in milliseconds.
uint64_t EngineTimeMilliseconds()
{
    return Korv::StdC::GetTime() / 1000000u;
}

// The override's seed with bit 62 set; 0 while there is none (seeds keep only 48 bits).
std::atomic<int64_t> s_SeedOverride{0};
constexpr int64_t kOverrideSet = int64_t(1) << 62;

} // namespace

JRandom::JRandom()
{
    const int64_t override = s_SeedOverride.load(std::memory_order_acquire);
    m_Seed = override ? (override & kMask) : (static_cast<int64_t>(EngineTimeMilliseconds()) & kMask) ^ kMultiplier;
}

void JRandom::SetSeedOverride(int64_t seed)
{
    s_SeedOverride.store((seed & kMask) | kOverrideSet, std::memory_order_release);
}

void JRandom::ClearSeedOverride()
{
    s_SeedOverride.store(0, std::memory_order_release);
}

JRandom::JRandom(int64_t seed) : m_Seed(seed & kMask) {}

float JRandom::NextFloat()
{
    // Unsigned arithmetic: the product wraps, and only its low 48 bits are kept.
    uint64_t next = (static_cast<uint64_t>(m_Seed) * static_cast<uint64_t>(kMultiplier) + kAddend) &
                    static_cast<uint64_t>(kMask);
    m_Seed = static_cast<int64_t>(next);
    return static_cast<float>(static_cast<int32_t>(next >> 24)) * 5.9604645e-8f;
}

} // namespace midp
