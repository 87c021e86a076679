/*
 * Turns the physics library's line and contact callbacks into coloured segments in the shared line
 * batch. A contact is first reduced to a segment, so both kinds pass through drawLine, which
 * converts the vectors and the colour.
 */
#include "velmor/debug/DebugPhysicsRenderer.h"

#include "zo/Color.h"
#include "zo/debug/LineGraphics.h"

#include <cmath>
#include <cstdint>

namespace velmor {
namespace debug {

namespace {

Vectormath::Aos::Vector3 ToVector(const btVector3& v)
{
    return Vectormath::Aos::Vector3(v.getX(), v.getY(), v.getZ());
}

// Truncated toward zero and cut to the low byte; what no int can hold gives 0.
uint8_t LowByte(float value)
{
    const float truncated = std::trunc(value);
    // Written as a negated comparison so that NaN, which compares false, also gives 0; the cast
    // below is undefined for values outside the int32_t range.
    if (!(std::fabs(truncated) < 2147483648.0f))
        return 0;
    // 300 leaves 44, and -1 leaves 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(truncated)) & 0xFFu);
}

} // namespace

zo::Color DebugPhysicsRenderer::ToColor(const btVector3& color)
{
    const float r = color.getX(), g = color.getY(), b = color.getZ();
    // (1, 0.5, 0) is scaled to (255, 127, 0), while (200, 100, 0) passes unchanged.
    const float scale = (r == 1.0f || g == 1.0f || b == 1.0f) ? 255.0f : 1.0f;
    zo::Color result;
    result.r = LowByte(r * scale);
    result.g = LowByte(g * scale);
    result.b = LowByte(b * scale);
    result.a = 255;
    return result;
}

void DebugPhysicsRenderer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    // Without a batch the line is dropped.
    if (zo::debug::LineGraphics* lines = zo::debug::LineGraphics::GetLineGraphics(kLineCapacity))
        lines->DrawLine(ToVector(from), ToVector(to), ToColor(color));
}

void DebugPhysicsRenderer::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int,
                                            const btVector3& color)
{
    drawLine(point, point + normal * distance, color);
}

} // namespace debug
} // namespace velmor
