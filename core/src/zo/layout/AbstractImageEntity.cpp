/*
 * Finds the pack that holds an entity's image and hands it to Draw, and keeps the image's name,
 * default colour and clip fractions.
 */
#include "zo/layout/AbstractImageEntity.h"

#include "zo/TexturePack.h"

namespace zo {
namespace layout {

void AbstractImageEntity::DrawFromPackList(SpriteGraphics& graphics, TexturePackList& packs, float x, float y, float w,
                                           float h, int passMask)
{
    if ((passMask & kPassImages) == 0)
        return;
    for (std::shared_ptr<TexturePack>& pack : packs)
    {
        // Empty slots are skipped. List order decides when two packs hold the same name: the first
        // one draws and the search ends.
        if (pack && pack->GetImage(imageName))
        {
            Draw(graphics, pack, x, y, w, h, passMask);
            return;
        }
    }
}

bool AbstractImageEntity::ContainsPoint(float, float, float, float, float, float)
{
    // No point counts as inside, whatever the box.
    return false;
}

void AbstractImageEntity::SetClip(float left, float right, float top, float bottom)
{
    clipLeft = left;
    clipRight = right;
    clipTop = top;
    clipBottom = bottom;
    clipEnabled = true;
}

void AbstractImageEntity::DuplicateTo(const std::shared_ptr<AbstractImageEntity>& target) const
{
    AbstractColoredEntity::DuplicateTo(target);
    target->imageName = imageName;
    target->defaultColor = defaultColor;
    target->clipLeft = clipLeft;
    target->clipRight = clipRight;
    target->clipTop = clipTop;
    target->clipBottom = clipBottom;
}

} // namespace layout
} // namespace zo
