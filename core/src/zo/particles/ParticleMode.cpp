#include "zo/particles/ParticleMode.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/KeyframeSequence.h"

#include <algorithm>

namespace particles {

ParticleMode::ParticleMode() = default;
ParticleMode::~ParticleMode() = default;

float ParticleMode::GetVelocityScale(float speed) const
{
    if (m_VelocityScalingMode == 0 || !(speed < m_VelocityScalingCutoff))
        return 1.0f;
    float f = std::max(std::min(speed / m_VelocityScalingCutoff, 1.0f), 0.0f);
    if (m_VelocityScalingMode == 2)
        f *= f;
    return f;
}

bool FindShapeWindow(const m3g::Image2D& image, float window[4])
{
    int bytes = 0, alpha = 0;
    switch (image.GetFormat() & 0xFF) // the low byte: the high one carries flags
    {
    case m3g::Image2D::ALPHA: bytes = 1, alpha = 0; break;
    case m3g::Image2D::LUMINANCE_ALPHA: bytes = 2, alpha = 1; break;
    case m3g::Image2D::RGBA: bytes = 4, alpha = 3; break;
    default: return false;
    }
    const int width = image.GetWidth(), height = image.GetHeight();
    const auto* pixels = reinterpret_cast<const unsigned char*>(image.GetMipMapData(0));
    if (!pixels || width <= 0 || height <= 0 || image.GetMipMapDataSize(0) < width * height * bytes)
        return false;
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[(size_t(y) * width + x) * bytes + alpha] != 0)
            {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return false; // nothing shows at all: left to the definition
    // Linear filtering at u reads texels floor(u * width - 0.5) and the next, so texels x0 to
    // x1 reach exactly the samples strictly between (x0 - 0.5) / width and (x1 + 1.5) / width.
    // A texel on an edge reaches round the other edge when the texture repeats: that axis
    // keeps the whole image.
    const auto axis = [](int first, int last, int size, float& from, float& to) {
        if (first == 0 || last == size - 1)
            from = 0.0f, to = 1.0f;
        else
            from = (float(first) - 0.5f) / float(size), to = (float(last) + 1.5f) / float(size);
    };
    axis(x0, x1, width, window[0], window[2]);
    axis(y0, y1, height, window[1], window[3]);
    return true;
}

void SampleSequence(m3g::KeyframeSequence& sequence, float time, float* out)
{
    // Sampling into buffers on the stack keeps the per-particle path free of allocations.
    std::fill_n(out, 4, 0.0f);
    const int components = sequence.GetComponentCount();
    if (components <= 4)
    {
        sequence.Sample(time, 0, out);
    }
    else if (components <= 16)
    {
        float values[16] = {};
        sequence.Sample(time, 0, values);
        std::copy_n(values, 4, out);
    }
}

} // namespace particles
