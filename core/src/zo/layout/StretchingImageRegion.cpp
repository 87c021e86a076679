/*
 * Draws one image of a texture pack across the rectangle between two vertices, and answers hit
 * tests and size queries for the same rectangle. Draw resolves the vertices, reports the picture
 * to the text record when it is opaque enough to be read on, then draws it under the entity's own
 * colour, blending and transform. Drawing keeps the vertices in their given order, which is what
 * mirrors the image, while hit tests sort them first.
 */
#include "zo/layout/StretchingImageRegion.h"

#include "zo/layout/TextRecord.h"
#include "zo/SpriteGraphics.h"
#include "zo/TexturePack.h"

#include <algorithm>
#include <cmath>

namespace zo {
namespace layout {

void StretchingImageRegion::Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y,
                                 float w, float h, int passMask)
{
    if ((passMask & kPassImages) == 0 || !pack || !HasVertices(2))
        return;
    const std::shared_ptr<TextureImage> image = pack->GetImage(imageName);
    if (!image)
        return;
    const Point p0 = GetVertexPosition(0, x, y, w, h);
    const Point p1 = GetVertexPosition(1, x, y, w, h);
    if (GetColor().a >= textrecord::kShapeAlpha)
    {
        // Its own scale, about its centre, changes its box; a turn about the centre leaves a
        // disc the disc it was.
        const float sx = transformed ? scaleX : 1.0f;
        const float sy = transformed ? scaleY : 1.0f;
        // The centre is a fraction of the sorted box, so mirroring does not move it. With x at 120
        // and 40 and a fraction of 0.25 the centre is 40 + 0.25 * 80 = 60; a scale of 2 then
        // records the corners at 180 and 20.
        const float centreX = std::min(p0.x, p1.x) + rotationCenterX * std::fabs(p0.x - p1.x);
        const float centreY = std::min(p0.y, p1.y) + rotationCenterY * std::fabs(p0.y - p1.y);
        // Recorded before the transform below is pushed: AddShape applies the context's current
        // transform, so the scale already worked into these corners would otherwise count twice.
        textrecord::AddShape(graphics, GetId(), imageName, centreX + (p0.x - centreX) * sx,
                             centreY + (p0.y - centreY) * sy, centreX + (p1.x - centreX) * sx,
                             centreY + (p1.y - centreY) * sy);
    }
    graphics.PushAppearance();
    graphics.SetBlending(blendMode);
    graphics.SetColor(GetColor());
    graphics.Push();
    if (transformed)
    {
        const float centreX = std::min(p0.x, p1.x) + rotationCenterX * std::fabs(p0.x - p1.x);
        const float centreY = std::min(p0.y, p1.y) + rotationCenterY * std::fabs(p0.y - p1.y);
        // The last call meets the corners first: the centre goes to the origin, the scale and turn
        // act there, and the first call puts it back.
        graphics.Translate(centreX, centreY, 0.0f);
        graphics.Rotate(rotation);
        graphics.Scale(scaleX, scaleY, 1.0f);
        graphics.Translate(-centreX, -centreY, 0.0f);
    }
    graphics.DrawImage(image, p0.x, p0.y, p1.x, p1.y);
    graphics.Pop();
    graphics.PopAppearance();
}

bool StretchingImageRegion::ContainsPoint(float x, float y, float w, float h, float px, float py)
{
    if (!HasVertices(2))
        return false;
    const Point p0 = GetVertexPosition(0, x, y, w, h);
    const Point p1 = GetVertexPosition(1, x, y, w, h);
    // Sorted so that a mirrored image can still be hit: x at 120 and 40 gives left 40 and right 40
    // + 80 = 120.
    const float left = std::min(p0.x, p1.x);
    const float right = left + std::fabs(p1.x - p0.x);
    const float top = std::min(p0.y, p1.y);
    const float bottom = top + std::fabs(p1.y - p0.y);
    return px >= left && px <= right && py >= top && py <= bottom;
}

std::shared_ptr<Entity> StretchingImageRegion::Duplicate()
{
    // This class adds no fields of its own, so the base class's copy is enough.
    std::shared_ptr<StretchingImageRegion> copy(new StretchingImageRegion());
    AbstractImageEntity::DuplicateTo(copy);
    return copy;
}

float StretchingImageRegion::GetWidth(float left, float layoutWidth)
{
    return GetSpanWidth(left, layoutWidth);
}

float StretchingImageRegion::GetHeight(float top, float layoutHeight)
{
    return GetSpanHeight(top, layoutHeight);
}

} // namespace layout
} // namespace zo
