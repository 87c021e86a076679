#pragma once
// An entity that shows one named image of a texture pack, with a default colour to go back to
// and an optional clip rectangle given as fractions of the image's stored pixels.

#include "zo/layout/AbstractColoredEntity.h"

namespace zo {
namespace layout {

class AbstractImageEntity : public AbstractColoredEntity
{
public:
    // For Duplicate, whose DuplicateTo fills every field.
    AbstractImageEntity() = default;
    explicit AbstractImageEntity(const String& image) : imageName(image) {}

    // With bit 0 of the mask: Draw with the first pack that holds the image; nothing when
    // none does.
    void DrawFromPackList(SpriteGraphics& graphics, TexturePackList& packs, float x, float y, float w, float h,
                          int passMask) override;
    bool ContainsPoint(float x, float y, float w, float h, float px, float py) override;

    void ResetColor() { color = defaultColor; }
    // Fractions of the image's stored pixels; in force from now on (nothing turns it off).
    void SetClip(float left, float right, float top, float bottom);

    void DuplicateTo(const std::shared_ptr<AbstractImageEntity>& target) const;

    String imageName;
    Color defaultColor = Color::WHITE;
    float clipLeft = 0.0f;
    float clipRight = 0.0f;
    float clipTop = 0.0f;
    float clipBottom = 0.0f;
};

} // namespace layout
} // namespace zo
