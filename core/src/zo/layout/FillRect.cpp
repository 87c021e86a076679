#include "zo/layout/FillRect.h"

#include "zo/SpriteGraphics.h"

#include <algorithm>

namespace zo {
namespace layout {

void FillRect::Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>&, float x, float y, float w, float h,
                    int passMask)
{
    if ((passMask & kPassImages) == 0 || !HasVertices(2))
        return;
    const Point p0 = GetVertexPosition(0, x, y, w, h);
    const Point p1 = GetVertexPosition(1, x, y, w, h);
    Color color = GetColor();
    // Under premultiplied blending the colour's red, green and blue are added as they stand:
    // the layout data's colours carry their own alpha in them already, but a fade (the alpha
    // factor) must take them down with the alpha, or a fading fill shows its full colour and a
    // light one stands as a white box over whatever lies below.
    if (graphics.GetAppearance().blending == SpriteGraphics::kBlendPremultipliedAlpha && alphaFactor < 1.0f)
    {
        const float factor = std::max(alphaFactor, 0.0f);
        color.r = ToAlpha(float(color.r) * factor);
        color.g = ToAlpha(float(color.g) * factor);
        color.b = ToAlpha(float(color.b) * factor);
    }
    graphics.PushAppearance();
    graphics.SetColor(color);
    graphics.FillRect(p0.x, p0.y, p1.x, p1.y);
    graphics.PopAppearance();
}

boost::shared_ptr<Entity> FillRect::Duplicate()
{
    boost::shared_ptr<FillRect> copy(new FillRect());
    AbstractColoredEntity::DuplicateTo(copy);
    return copy;
}

} // namespace layout
} // namespace zo
