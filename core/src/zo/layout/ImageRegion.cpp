/*
 * Draws one image from a texture pack at vertex 0 and answers hit tests and rectangle queries from
 * the stored width and height. Draw sets colour, blending, clip and transform between paired
 * pushes and pops, so its early returns must stay ahead of the first push. The hit test and the
 * rectangle take no account of rotation, scale or clip.
 */
#include "zo/layout/ImageRegion.h"

#include "zo/layout/TextRecord.h"
#include "zo/SpriteGraphics.h"
#include "zo/TexturePack.h"

namespace zo {
namespace layout {

ImageRegion::ImageRegion(const String& image) : AbstractImageEntity(image)
{
    ResetColor();
}

void ImageRegion::Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w,
                       float h, int passMask)
{
    if ((passMask & kPassImages) == 0 || !pack || vertices.empty())
        return;
    const std::shared_ptr<TextureImage> image = pack->GetImage(imageName);
    if (!image)
        return;
    graphics.PushAppearance();
    graphics.SetColor(GetColor());
    graphics.SetBlending(blendMode);
    graphics.Push();
    const Point p = GetVertexPosition(0, x, y, w, h);
    // Either clip acts in screen space on the transformed image, so it stays axis-parallel;
    // the shared region wins over the fractions.
    if (clipRegion)
    {
        graphics.SetClipRegion(clipRegion);
    }
    else if (clipEnabled)
    {
        // The fractions apply to the trimmed part of the image, not its whole frame. With p.x 100,
        // trim x 4, trim width 50, clipLeft 0.2 and clipRight 0.6, the clip starts at 114 and is
        // 20 wide.
        const float cx = static_cast<float>(image->trimRect.x);
        const float cy = static_cast<float>(image->trimRect.y);
        const float cw = static_cast<float>(image->trimRect.width);
        const float ch = static_cast<float>(image->trimRect.height);
        graphics.SetClip({p.x + cx + clipLeft * cw, p.y + cy + clipTop * ch, cw * (clipRight - clipLeft),
                          ch * (clipBottom - clipTop)});
    }
    if (transformed)
    {
        // Shifting to the centre and back keeps that point in place while the image turns and
        // scales around it.
        const float centreX = p.x + rotationCenterX * width;
        const float centreY = p.y + rotationCenterY * height;
        graphics.Translate(centreX, centreY, 0.0f);
        graphics.Rotate(rotation);
        graphics.Scale(scaleX, scaleY, 1.0f);
        graphics.Translate(-centreX, -centreY, 0.0f);
    }
    graphics.DrawImage(image, p.x, p.y);
    // The recorded box is the image's full size at vertex 0, without transform or clip.
    if (GetColor().a >= textrecord::kShapeAlpha)
        textrecord::AddShape(graphics, GetId(), imageName, p.x, p.y, p.x + float(image->width),
                             p.y + float(image->height));
    graphics.Pop();
    graphics.PopAppearance();
}

bool ImageRegion::ContainsPoint(float x, float y, float w, float h, float px, float py)
{
    if (vertices.empty())
        return false;
    const Point p = GetVertexPosition(0, x, y, w, h);
    return px >= p.x && px <= p.x + width && py >= p.y && py <= p.y + height;
}

std::shared_ptr<Entity> ImageRegion::Duplicate()
{
    std::shared_ptr<ImageRegion> copy(new ImageRegion());
    // This picks the class's own DuplicateTo, which hides the inherited one; the inherited one
    // would leave width and height at 0.
    DuplicateTo(copy);
    return copy;
}

BaseRectangle<float> ImageRegion::GetRect(float x, float y, float w, float h)
{
    if (vertices.empty())
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const Point p = GetVertexPosition(0, x, y, w, h);
    return {p.x, p.y, width, height};
}

void ImageRegion::DuplicateTo(const std::shared_ptr<ImageRegion>& target) const
{
    AbstractImageEntity::DuplicateTo(target);
    target->width = width;
    target->height = height;
}

} // namespace layout
} // namespace zo
