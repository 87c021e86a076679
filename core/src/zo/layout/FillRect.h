#pragma once
// The axis-parallel rectangle between vertices 0 and 1 filled with the entity's colour. It
// blends with whatever mode is in force when its layout is drawn and takes no transform or
// clipping; under premultiplied blending its colour is taken down by its alpha first.

#include "zo/layout/AbstractColoredEntity.h"

namespace zo {
namespace layout {

class FillRect : public AbstractColoredEntity
{
public:
    void Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
              int passMask) override;
    std::shared_ptr<Entity> Duplicate() override;
};

} // namespace layout
} // namespace zo
