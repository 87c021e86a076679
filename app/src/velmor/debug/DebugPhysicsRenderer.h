#pragma once
// The physics library's debug drawing as debug lines: the physics world installs one for each
// debug drawing of itself (mode 9: wireframe and contact points) and its lines join the
// batch that the 3D layer flushes (zo::debug::LineGraphics). Text and warnings are ignored;
// boxes, spheres and triangles are the library's own, drawn through drawLine.
//
// Main thread.

#include <LinearMath/btIDebugDraw.h>

namespace zo {
class Color;
}

namespace velmor {
namespace debug {

class DebugPhysicsRenderer : public btIDebugDraw
{
public:
    // The library's wireframe and contact-point bits.
    static constexpr int kWorldDebugMode = DBG_DrawWireframe | DBG_DrawContactPoints;
    // The batch the lines go to.
    static constexpr int kLineCapacity = 16;

    explicit DebugPhysicsRenderer(int mode) : m_DebugMode(mode) {}

    using btIDebugDraw::drawLine;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    // A segment from the point along the normal, as long as the distance.
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_DebugMode = mode; }
    int getDebugMode() const override { return m_DebugMode; }

    // The library's colour in bytes: channels are on the 0 to 1 scale when one of them is
    // exactly 1 (times 255, truncated), else taken as bytes already (truncated); each keeps
    // its low byte; alpha is 255.
    static zo::Color ToColor(const btVector3& color);

private:
    int m_DebugMode;
};

} // namespace debug
} // namespace velmor
