#include "zo/layout/FillRect.h"

#include "zo/layout/TextRecord.h"
#include "zo/SpriteGraphics.h"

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
    // A text drawn on a fill that is hardly there is read on what lies under the fill.
    if (color.a >= textrecord::kShapeAlpha)
        textrecord::AddShape(graphics, GetId(), String(), p0.x, p0.y, p1.x, p1.y);
    // Premultiplied blending adds the colour's red, green and blue as they stand, but a fill's
    // colour, like every colour of the layouts, is straight: its alpha (the data's, a fade's
    // or a blink's) is how much of it covers what lies below. Taken down by it, a fading or
    // half-clear fill blends as it should instead of adding its whole colour, which stood a
    // light fill as a white box over whatever lay below.
    if (graphics.GetAppearance().blending == SpriteGraphics::kBlendPremultipliedAlpha && color.a < 255)
    {
        const float cover = float(color.a) / 255.0f;
        color.r = ToAlpha(float(color.r) * cover);
        color.g = ToAlpha(float(color.g) * cover);
        color.b = ToAlpha(float(color.b) * cover);
    }
    graphics.PushAppearance();
    graphics.SetColor(color);
    graphics.FillRect(p0.x, p0.y, p1.x, p1.y);
    graphics.PopAppearance();
}

std::shared_ptr<Entity> FillRect::Duplicate()
{
    std::shared_ptr<FillRect> copy(new FillRect());
    AbstractColoredEntity::DuplicateTo(copy);
    return copy;
}

} // namespace layout
} // namespace zo
