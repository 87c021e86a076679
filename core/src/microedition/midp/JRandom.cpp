#include "microedition/midp/JRandom.h"

#include <KorvStdC/Time.h>

namespace midp {

namespace {

// The engine clock in milliseconds.
uint64_t EngineTimeMilliseconds()
{
    return Korv::StdC::GetTime() / 1000000u;
}

} // namespace

JRandom::JRandom() : m_Seed((static_cast<int64_t>(EngineTimeMilliseconds()) & kMask) ^ kMultiplier) {}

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
