#pragma once
// One texture-pack image at its natural size, its frame's top-left corner at vertex 0, with
// optional rotation, scale, clipping and tint. `width` and `height` are the entity's box on
// screen: they serve the hit test, the rectangle and the rotation centre, never the image's
// size.

#include "zo/layout/AbstractImageEntity.h"

namespace zo {
namespace layout {

class ImageRegion : public AbstractImageEntity
{
public:
    ImageRegion() = default;
    explicit ImageRegion(const String& image);

    void Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
              int passMask) override;
    // The closed box at vertex 0: both edges belong to the image.
    bool ContainsPoint(float x, float y, float w, float h, float px, float py) override;
    std::shared_ptr<Entity> Duplicate() override;
    float GetWidth() override { return width; }
    float GetHeight() override { return height; }
    using Entity::GetWidth;
    using Entity::GetHeight;
    BaseRectangle<float> GetRect(float x, float y, float w, float h) override;

    void DuplicateTo(const std::shared_ptr<ImageRegion>& target) const;

    float width = 0.0f; // pixels
    float height = 0.0f;
};

} // namespace layout
} // namespace zo
