#include "zo/layout/FillRect.h"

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
    graphics.PushAppearance();
    graphics.SetColor(GetColor());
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
