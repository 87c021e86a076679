/*
 * Shows a shared or private layout inside the rectangle of one entity. Both drawing entry points
 * go through a single template, which turns the two vertices into the area handed to the
 * referenced layout's own Draw. Copying happens in two steps: DuplicateTo shares the referenced
 * layout, and CloneReferencedLayout then swaps that shared pointer for a duplicate.
 */
#include "zo/layout/SubLayout.h"

#include "zo/ClipRegion.h"
#include "zo/SpriteGraphics.h"
#include "zo/layout/Layout.h"

namespace zo {
namespace layout {

// Packs is either one texture pack or a list of them; the type picks the overload of Layout::Draw,
// so both ways of drawing keep the same area, transform and clipping.
template <class Packs>
void SubLayout::DrawReferenced(SpriteGraphics& graphics, Packs& packs, float x, float y, float w, float h,
                               int passMask)
{
    if (!referencedLayout || !HasVertices(2))
        return;
    const Point p0 = GetVertexPosition(0, x, y, w, h);
    const Point p1 = GetVertexPosition(1, x, y, w, h);
    const float left = p0.x;
    const float top = p0.y;
    // Signed and not sorted: with vertex 1 left of vertex 0 the referenced layout gets a negative
    // width.
    const float width = p1.x - p0.x;
    const float height = p1.y - p0.y;
    graphics.PushAppearance();
    graphics.Push();
    if (transformed)
    {
        const float centreX = left + width * rotationCenterX;
        const float centreY = top + height * rotationCenterY;
        // Moves the centre to the origin for the scale and turn, then back. The referenced layout
        // is drawn inside this transform, so all it draws turns and scales with the entity.
        graphics.Translate(centreX, centreY, 0.0f);
        graphics.Rotate(rotation);
        graphics.Scale(scaleX, scaleY, 1.0f);
        graphics.Translate(-centreX, -centreY, 0.0f);
    }
    if (clipRegion)
        graphics.SetClipRegion(clipRegion);
    // Held for the draw: an entity of the referenced layout may not release it meanwhile.
    const std::shared_ptr<Layout> layout = referencedLayout;
    layout->Draw(graphics, packs, left, top, width, height, passMask);
    if (clipEnabled || clipRegion)
        graphics.SetClipRegion(nullptr);
    graphics.Pop();
    graphics.PopAppearance();
}

void SubLayout::Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
                     int passMask)
{
    DrawReferenced(graphics, pack, x, y, w, h, passMask);
}

void SubLayout::DrawFromPackList(SpriteGraphics& graphics, TexturePackList& packs, float x, float y, float w, float h,
                                 int passMask)
{
    DrawReferenced(graphics, packs, x, y, w, h, passMask);
}

bool SubLayout::ContainsPoint(float x, float y, float w, float h, float px, float py)
{
    if (!HasVertices(2))
        return false;
    const Point p0 = GetVertexPosition(0, x, y, w, h);
    const Point p1 = GetVertexPosition(1, x, y, w, h);
    // The vertices are taken in order, so vertex 0 has to be the top left one: with x at 100 and
    // 40 no px passes both tests.
    return p0.x <= px && px <= p1.x && p0.y <= py && py <= p1.y;
}

std::shared_ptr<Entity> SubLayout::Duplicate()
{
    std::shared_ptr<SubLayout> copy(new SubLayout(nullptr));
    DuplicateTo(copy);
    // Has to follow DuplicateTo, which overwrites the pointer; the other way round the copy would
    // end up with the shared layout.
    copy->CloneReferencedLayout();
    return copy;
}

void SubLayout::DuplicateTo(const std::shared_ptr<SubLayout>& target) const
{
    Entity::DuplicateTo(target);
    target->referencedLayout = referencedLayout;
}

void SubLayout::CloneReferencedLayout()
{
    // Only this entity's pointer changes; other holders keep the layout they had. An empty
    // sub-layout stays empty.
    if (referencedLayout)
        referencedLayout = referencedLayout->Duplicate();
}

} // namespace layout
} // namespace zo
