/*
 * Collects coloured line segments in fixed-size vertex arrays and renders them together. DrawLine
 * appends two vertices at the current count, DrawArrow is built from DrawLine calls, and Flush
 * renders the vertices filled so far and resets the count. The arrays and the appearance are made
 * once in the constructor and reused for each batch.
 */
#include "zo/debug/LineGraphics.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/Renderer.h"

#include <cmath>

namespace zo {
namespace debug {

using Vectormath::Aos::Vector3;

LineGraphics* LineGraphics::GetLineGraphics(int capacity)
{
    LineGraphicsHolder* holder = ProcessContext::GetCurrent().Get(kLineGraphicsSlot);
    if (holder == nullptr)
        return nullptr;
    if (!holder->lines)
        holder->lines = std::make_unique<LineGraphics>(capacity);
    return holder->lines.get();
}

LineGraphics::LineGraphics(int capacity) : m_Capacity(capacity)
{
    m_Appearance = new ::m3g::Appearance();
    auto* polygonMode = new ::m3g::PolygonMode();
    polygonMode->SetCulling(::m3g::PolygonMode::CULL_NONE);
    m_Appearance->SetPolygonMode(polygonMode);
    auto* compositingMode = new ::m3g::CompositingMode();
    compositingMode->SetBlending(::m3g::CompositingMode::ALPHA);
    compositingMode->SetAlphaWriteEnable(false);
    compositingMode->SetDepthWriteEnable(false);
    compositingMode->SetDepthTestEnable(false);
    m_Appearance->SetCompositingMode(compositingMode);

    m_Positions = new ::m3g::VertexArray(capacity, 4, ::m3g::VertexArray::FLOAT);
    m_Colors = new ::m3g::VertexArray(capacity, 4, ::m3g::VertexArray::BYTE);
    // Refilled with every frame's lines.
    m_Positions->SetDynamic(true);
    m_Colors->SetDynamic(true);
    m_VertexBuffer = new ::m3g::VertexBuffer();
    // A scale of 1 and no bias leave the coordinates as they were given.
    m_VertexBuffer->SetPositions(m_Positions.get(), 1.0f, static_cast<const float*>(nullptr));
    m_VertexBuffer->SetColors(m_Colors.get());
    // Sized for the whole capacity; Flush lowers the count to the segments actually present.
    m_IndexBuffer = new ::m3g::IndexBuffer(::m3g::IndexBuffer::LINES, capacity / 2, 0);
}

LineGraphics::~LineGraphics() = default;

void LineGraphics::DrawLine(const Vector3& from, const Vector3& to, const Color& color)
{
    // With 16 vertices, a count of 12 still passes (14 < 16) and a count of 14 does not (16 >=
    // 16).
    if (m_VertexCount + 2 >= m_Capacity)
        return;
    const Color colors[2] = {color, color};
    // The cast relies on a Color being exactly four bytes in the array's red, green, blue, alpha
    // order.
    m_Colors->Set(m_VertexCount, 2, reinterpret_cast<const signed char*>(colors));
    const float positions[8] = {from.getX(), from.getY(), from.getZ(), 1.0f, to.getX(), to.getY(), to.getZ(), 1.0f};
    m_Positions->Set(m_VertexCount, 2, positions);
    m_VertexCount += 2;
}

void LineGraphics::DrawArrow(const Vector3& from, const Vector3& to, const Color& color)
{
    const Vector3 shaft = to - from;
    const float length = Vectormath::Aos::length(shaft);
    // Coinciding ends would give a head of non-finite coordinates.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    const Vector3 d = shaft / length;
    // For a unit d, the squared length of s is the squared sine of the angle to the y axis.
    // Straight up it is zero and could not be normalized; the x axis then gives (0, 0, -1).
    Vector3 s = Vectormath::Aos::cross(d, Vector3(0.0f, 1.0f, 0.0f));
    // Within about 18 degrees of straight up or down the side comes from the x axis instead.
    if (Vectormath::Aos::lengthSqr(s) < 0.1f)
        s = Vectormath::Aos::cross(d, Vector3(1.0f, 0.0f, 0.0f));
    s = Vectormath::Aos::normalize(s);
    const Vector3 u = Vectormath::Aos::cross(d, s);
    // An arrow from the origin to (1, 0, 0) has its base at (0.9, 0, 0), and its head edges end
    // 0.1 from there along plus and minus z and y.
    const Vector3 base = to - kArrowHeadSize * d;
    // Five segments, each checked for room on its own, with the shaft first: a nearly full batch
    // may keep the shaft and lose head edges.
    DrawLine(from, to, color);
    DrawLine(to, base + kArrowHeadSize * s, color);
    DrawLine(to, base - kArrowHeadSize * s, color);
    DrawLine(to, base + kArrowHeadSize * u, color);
    DrawLine(to, base - kArrowHeadSize * u, color);
}

void LineGraphics::Flush(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    if (m_VertexCount == 0)
        return;
    m_IndexBuffer->SetPrimitiveCount(m_VertexCount / 2);
    if (renderer)
        renderer->Render(m_VertexBuffer.get(), m_IndexBuffer.get(), m_Appearance.get(), 1.0f, nullptr);
    // Emptied even without a renderer, so old segments do not pile up into the next batch.
    m_VertexCount = 0;
}

} // namespace debug
} // namespace zo
