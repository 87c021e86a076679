#include "general/math/PerlinNoise.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace general {
namespace math {

namespace {

constexpr int kSize = 256;
constexpr int kTableSize = kSize + kSize + 2; // 514: the wrap-around copy

// The C library's additive feedback generator in its default state (seed 1): r[i] = r[i - 3]
// + r[i - 31], the first 310 values discarded, each draw the word shifted right by one. A
// private copy, so that noise is the same whatever else draws from the library's.
class DefaultRandom
{
public:
    DefaultRandom()
    {
        m_State[0] = 1;
        for (int i = 1; i < 31; ++i)
        {
            // 16807 * previous mod (2^31 - 1), by Schrage's method.
            const int32_t previous = static_cast<int32_t>(m_State[i - 1]);
            const int32_t hi = previous / 127773;
            const int32_t lo = previous % 127773;
            int32_t word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            m_State[i] = static_cast<uint32_t>(word);
        }
        for (int i = 31; i < 34; ++i)
            m_State[i] = m_State[i - 31];
        m_Count = 34;
        for (int i = 34; i < 344; ++i)
            Step();
    }

    long Next() { return static_cast<long>(Step() >> 1); }

private:
    uint32_t Step()
    {
        const uint32_t word = m_State[(m_Count - 31) % 34] + m_State[(m_Count - 3) % 34];
        m_State[m_Count % 34] = word;
        ++m_Count;
        return word;
    }

    uint32_t m_State[34];
    uint64_t m_Count = 0;
};

struct Tables
{
    Tables()
    {
        DefaultRandom random;
        const auto draw = [&random] { return static_cast<float>(static_cast<int>(random.Next() % 512) - 256) / 256.0f; };
        for (int i = 0; i < kSize; ++i)
        {
            p[i] = i;
            g1[i] = draw();
            // The two- and three-dimensional gradients are drawn too: they fix the sequence the
            // permutation is shuffled with.
            for (float& g : g2[i])
                g = draw();
            const float s2 = std::sqrt(g2[i][0] * g2[i][0] + g2[i][1] * g2[i][1]);
            for (float& g : g2[i])
                g /= s2;
            for (float& g : g3[i])
                g = draw();
            const float s3 = std::sqrt(g3[i][0] * g3[i][0] + g3[i][1] * g3[i][1] + g3[i][2] * g3[i][2]);
            for (float& g : g3[i])
                g /= s3;
        }
        for (int i = kSize - 1; i > 0; --i)
            std::swap(p[i], p[random.Next() % kSize]);
        for (int i = 0; i < kSize + 2; ++i)
        {
            p[kSize + i] = p[i];
            g1[kSize + i] = g1[i];
            for (int c = 0; c < 2; ++c)
                g2[kSize + i][c] = g2[i][c];
            for (int c = 0; c < 3; ++c)
                g3[kSize + i][c] = g3[i][c];
        }
    }

    int32_t p[kTableSize];
    float g1[kTableSize];
    float g2[kTableSize][2];
    float g3[kTableSize][3];
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}

} // namespace

float PerlinNoise::Noise1(float x)
{
    const Tables& tables = GetTables();
    const float t = x + 4096.0f;
    const int whole = static_cast<int>(t);
    const int i0 = whole & (kSize - 1);
    const int i1 = (i0 + 1) & (kSize - 1);
    const float r0 = t - static_cast<float>(whole);
    const float r1 = r0 - 1.0f;
    const float u = r0 * tables.g1[tables.p[i0]];
    const float v = r1 * tables.g1[tables.p[i1]];
    const float s = static_cast<float>(static_cast<double>(r0) * r0 * (3.0 - 2.0 * r0));
    return u + s * (v - u);
}

} // namespace math
} // namespace general
