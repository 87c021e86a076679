#pragma once
// One texture-pack image stretched so that its frame's corners land on vertices 0 and 1;
// mirrored when vertex 1 lies left of or above vertex 0. Clipping does not apply.

#include "zo/layout/AbstractImageEntity.h"

namespace zo {
namespace layout {

class StretchingImageRegion : public AbstractImageEntity
{
public:
    StretchingImageRegion() = default;
    explicit StretchingImageRegion(const String& image) : AbstractImageEntity(image) {}

    void Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
              int passMask) override;
    // Closed on all four sides, whichever way round the vertices are.
    bool ContainsPoint(float x, float y, float w, float h, float px, float py) override;
    std::shared_ptr<Entity> Duplicate() override;
    // X1 - X0 and Y1 - Y0: negative for a mirrored image.
    float GetWidth(float left, float layoutWidth) override;
    float GetHeight(float top, float layoutHeight) override;
    using Entity::GetWidth;
    using Entity::GetHeight;
};

} // namespace layout
} // namespace zo
