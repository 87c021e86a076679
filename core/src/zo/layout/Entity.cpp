/*
 * Supplies the behaviour entities inherit: drawing, updating and the size queries do nothing or
 * answer zero, while the rectangle and the hit test are worked out from the vertex list.
 * GetVertexX and GetVertexY form the screen coordinates used here, so rectangle, hit test and
 * spans agree on the same whole pixels. Nothing is cached, so a changed vertex or anchor offset
 * counts from the next call.
 */
#include "zo/layout/Entity.h"

#include "zo/ClipRegion.h"
#include "zo/TexturePack.h"

#include "microedition/m3g/Fixed.h"

#include <algorithm>
#include <cmath>

namespace zo {
namespace layout {

void Entity::Draw(SpriteGraphics&, std::shared_ptr<TexturePack>&, float, float, float, float, int)
{
}

void Entity::DrawFromPackList(SpriteGraphics& graphics, TexturePackList&, float x, float y, float w, float h,
                              int passMask)
{
    // Draw takes the pack by non-const reference, so the empty pointer needs a named variable to
    // bind to.
    std::shared_ptr<TexturePack> none;
    Draw(graphics, none, x, y, w, h, passMask);
}

bool Entity::ContainsPoint(float x, float y, float w, float h, float px, float py)
{
    if (vertices.size() != 2)
        return false;
    // GetRect is virtual, so a subclass with its own rectangle is tested against that one.
    const BaseRectangle<float> rect = GetRect(x, y, w, h);
    const float dx = px - rect.x;
    const float dy = py - rect.y;
    return dx >= 0.0f && dx < rect.width && dy >= 0.0f && dy < rect.height;
}

void Entity::Update(float)
{
}

float Entity::GetHeight()
{
    return 0.0f;
}

float Entity::GetWidth()
{
    return 0.0f;
}

float Entity::GetHeight(float, float)
{
    return 0.0f;
}

float Entity::GetWidth(float, float)
{
    return 0.0f;
}

BaseRectangle<float> Entity::GetRect(float x, float y, float w, float h)
{
    if (vertices.empty())
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const Point p0 = GetVertexPosition(0, x, y, w, h);
    if (vertices.size() == 1)
        return {p0.x, p0.y, 0.0f, 0.0f};
    const Point p1 = GetVertexPosition(1, x, y, w, h);
    // Vertices at (30, 5) and (10, 25) give left 10, top 5, width 20, height 20.
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
}

bool Entity::IsPoint()
{
    return vertices.size() == 1;
}

bool Entity::IsRectangle()
{
    return vertices.size() == 2;
}

void Entity::Reset()
{
    for (Vertex& v : vertices)
    {
        v.anchorOffsetX = 0.0f;
        v.anchorOffsetY = 0.0f;
    }
    onTap = nullptr;
    visible = initiallyVisible;
    rotationCenterX = 0.5f;
    rotationCenterY = 0.5f;
}

Vertex* Entity::GetVertex(int i)
{
    if (i < 0 || size_t(i) >= vertices.size())
        return nullptr;
    return &vertices[size_t(i)];
}

float Entity::GetAnchorOffsetX() const
{
    // SetAnchorOffset gives all vertices the same shift, so the first speaks for the rest unless
    // vertices were changed singly.
    return vertices.empty() ? 0.0f : vertices.front().anchorOffsetX;
}

float Entity::GetAnchorOffsetY() const
{
    return vertices.empty() ? 0.0f : vertices.front().anchorOffsetY;
}

void Entity::SetAnchorOffset(float ox, float oy)
{
    for (Vertex& v : vertices)
    {
        v.anchorOffsetX = ox;
        v.anchorOffsetY = oy;
    }
}

float Entity::GetVertexX(size_t i, float x, float w) const
{
    const Vertex& v = vertices[i];
    // With x 10, v.x 4.5, anchor 0.5 and w 100 the sum is 64.5 and the vertex lies at 64.
    return static_cast<float>(::m3g::TruncateToInt(x + v.x + (v.anchorX + v.anchorOffsetX) * w));
}

float Entity::GetVertexY(size_t i, float y, float h) const
{
    const Vertex& v = vertices[i];
    return static_cast<float>(::m3g::TruncateToInt(y + v.y + (v.anchorY + v.anchorOffsetY) * h));
}

float Entity::GetSpanWidth(float left, float layoutWidth) const
{
    // Edges at 10.6 and 20.4 become 10 and 20, a span of 10, where truncating the difference of
    // 9.8 would give 9.
    return HasVertices(2) ? GetVertexX(1, left, layoutWidth) - GetVertexX(0, left, layoutWidth) : 0.0f;
}

float Entity::GetSpanHeight(float top, float layoutHeight) const
{
    return HasVertices(2) ? GetVertexY(1, top, layoutHeight) - GetVertexY(0, top, layoutHeight) : 0.0f;
}

Point Entity::GetVertexPosition(size_t i, float x, float y, float w, float h) const
{
    return {GetVertexX(i, x, w), GetVertexY(i, y, h)};
}

void Entity::DuplicateTo(const std::shared_ptr<Entity>& target) const
{
    // Fields are copied one by one: a field added to Entity but not here keeps its default in
    // duplicates.
    target->vertices = vertices;
    target->rotationCenterX = rotationCenterX;
    target->rotationCenterY = rotationCenterY;
    target->rotation = rotation;
    target->scaleX = scaleX;
    target->scaleY = scaleY;
    target->transformed = transformed;
    target->clipRegion = clipRegion;
    target->clipEnabled = clipEnabled;
    target->id = id;
    target->visible = visible;
    target->flags = flags;
    target->initiallyVisible = initiallyVisible;
}

} // namespace layout
} // namespace zo
