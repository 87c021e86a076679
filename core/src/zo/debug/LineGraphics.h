#pragma once
// Debug line drawing: coloured 3D segments and arrows that game code wants to see (steering
// targets, shadow rays, swept boxes, the physics debug view) collect in one small batch, and a
// 3D layer draws the whole batch with one renderer call when it flushes it, under its camera.
// Lines always show on top: no depth test or depth writes, alpha blending, no culling.
//
//     zo::debug::LineGraphics::GetLineGraphics(16)->DrawArrow(from, to, zo::Color::RED);
//     ... after drawing the scene:
//     zo::debug::LineGraphics::GetLineGraphics(16)->Flush(renderer);
//
// A full batch drops further segments silently: a segment is taken only while it leaves at
// least one vertex free, so 16 vertices hold 7 segments.
//
// Main thread (appending and flushing happen during the frame's update and drawing).

#include "zo/Color.h"
#include "zo/ProcessContext.h"

#include <Vectormath/Vector.h>
#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace m3g {
class Appearance;
class IndexBuffer;
class Renderer;
class VertexArray;
class VertexBuffer;
} // namespace m3g

namespace zo {
namespace debug {

class LineGraphics
{
public:
    // Length of an arrow head's edges along and across the shaft, in world units.
    static constexpr float kArrowHeadSize = 0.1f;

    // The one batch, made with the first call's capacity (in vertices); later calls get it
    // whatever they ask. It lives in the process context's LineGraphicsHolder; null once the
    // engine's end has destroyed that.
    static LineGraphics* GetLineGraphics(int capacity);

    explicit LineGraphics(int capacity);
    ~LineGraphics();

    LineGraphics(const LineGraphics&) = delete;
    LineGraphics& operator=(const LineGraphics&) = delete;

    void DrawLine(const Vectormath::Aos::Vector3& from, const Vectormath::Aos::Vector3& to, const Color& color);
    // The shaft and a four-sided head of fixed size at `to`, each edge a segment of its own.
    // An arrow without length has no direction and draws nothing.
    void DrawArrow(const Vectormath::Aos::Vector3& from, const Vectormath::Aos::Vector3& to, const Color& color);
    // Draws the batch in one call and empties it; nothing without segments.
    void Flush(const boost::intrusive_ptr<::m3g::Renderer>& renderer);

    int GetCapacity() const { return m_Capacity; }
    int GetVertexCount() const { return m_VertexCount; }
    const ::m3g::VertexBuffer* GetVertexBuffer() const { return m_VertexBuffer.get(); }
    const ::m3g::Appearance* GetAppearance() const { return m_Appearance.get(); }

private:
    boost::intrusive_ptr<::m3g::Appearance> m_Appearance;
    boost::intrusive_ptr<::m3g::VertexBuffer> m_VertexBuffer;
    boost::intrusive_ptr<::m3g::IndexBuffer> m_IndexBuffer; // implicit: vertices 2k and 2k + 1
    boost::intrusive_ptr<::m3g::VertexArray> m_Positions;   // x, y, z, w floats
    boost::intrusive_ptr<::m3g::VertexArray> m_Colors;      // red, green, blue, alpha bytes
    int m_Capacity;
    int m_VertexCount = 0; // always even
};

// Where the batch lives: a part of the process context, which the program makes before the
// shell starts; the batch itself is made by the first draw, which knows its capacity.
struct LineGraphicsHolder
{
    std::unique_ptr<LineGraphics> lines;
};

inline constinit const ProcessSlot<LineGraphicsHolder> kLineGraphicsSlot{"debug line batch", "main thread"};

} // namespace debug
} // namespace zo
