#pragma once
// One-dimensional gradient noise (camera shake, AI wobble, bonnet vibration): Perlin's
// classic noise with 256 gradients. Within +-0.5, 0 at whole numbers, period 256. The tables
// are built on first use from a fixed pseudo-random sequence, the same on every run and
// independent of anyone else's use of the C library's generator.

namespace general {
namespace math {

class PerlinNoise
{
public:
    static float Noise1(float x);
};

} // namespace math
} // namespace general
