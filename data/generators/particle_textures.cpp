// The particles' base textures below "/published/ParticleBaseTextures/": white pictures whose
// alpha gives a particle its shape, so the vertex colour of the definition tints and fades it.
//   smoke_puff.m3g  a round puff, densest at its centre and fading to nothing well inside the
//                   quad's edge, with a little lumpiness so overlapping puffs do not band
//   spark.m3g       a small bright core with a short glow, for the additive sparks and fire
// Both are 64x64 RGBA images, the only root object of their model file, computed with exact
// arithmetic from the pixel position so every build writes the same bytes.

#include "ModelFiles.h"

#include "microedition/m3g/Image2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 64;

template <class Shade>
midp::ReferenceCountedPointer<m3g::Image2D> Picture(Shade shade)
{
    std::vector<unsigned char> rgba;
    rgba.reserve(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Distance from the centre, 0 at the centre and 1 at the middle of an edge.
            const double dx = (x + 0.5) / kSize * 2.0 - 1.0, dy = (y + 0.5) / kSize * 2.0 - 1.0;
            const double alpha = std::clamp(shade(dx, dy), 0.0, 1.0);
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<unsigned char>(std::lround(alpha * 255.0))});
        }
    midp::ReferenceCountedPointer<m3g::Image2D> image(new m3g::Image2D());
    image->Set(m3g::Image2D::RGBA, kSize, kSize, false);
    image->Commit(rgba.data(), false);
    return image;
}

// Smooth fall-off from 1 at r = 0 to 0 at r = 1.
double Falloff(double r)
{
    if (r >= 1.0)
        return 0.0;
    const double t = 1.0 - r * r;
    return t * t;
}

double SmokePuff(double dx, double dy)
{
    const double r = std::sqrt(dx * dx + dy * dy);
    const double angle = std::atan2(dy, dx);
    // A rim that wanders a little around the circle; the puff ends at 0.95 at most.
    const double rim = 0.85 + 0.06 * std::sin(angle * 3.0 + 0.5) + 0.04 * std::sin(angle * 7.0 + 1.3);
    // The fall-off's last fifth is cut away: a thin haze far out round every puff that no
    // player makes out, but which tints the road and the cars behind a cloud of puffs.
    constexpr double kHaze = 0.2;
    return 0.9 * std::max(0.0, Falloff(r / rim) - kHaze) / (1.0 - kHaze);
}

double Spark(double dx, double dy)
{
    const double r = std::sqrt(dx * dx + dy * dy);
    return Falloff(r / 0.35) + 0.45 * Falloff(r);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: particle_textures ROOT\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "published/ParticleBaseTextures";
    if (!WriteModel(root / "smoke_puff.m3g", {Picture(SmokePuff).get()}) || !WriteModel(root / "spark.m3g", {Picture(Spark).get()}))
    {
        std::fprintf(stderr, "particle_textures: cannot write below %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}
