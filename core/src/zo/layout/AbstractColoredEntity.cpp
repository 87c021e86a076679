/*
 * Combines an entity's own colour, the layout's fade factor and its tint into the colour it is
 * drawn with, and copies the stored parts to a duplicate.
 */
#include "zo/layout/AbstractColoredEntity.h"

#include "microedition/m3g/Fixed.h"

#include <algorithm>

namespace zo {
namespace layout {

void AbstractColoredEntity::SetRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    color.r = red;
    color.g = green;
    color.b = blue;
}

namespace {

// The product is taken in int, where 255 * 255 = 65025 cannot wrap. A channel of 128 under a tint
// of 128 gives 64.25, so 64; a tint of 255 changes nothing.
uint8_t Tint(uint8_t channel, uint8_t tint)
{
    return static_cast<uint8_t>(::m3g::TruncateToInt(static_cast<float>(int(channel) * int(tint)) / 255.0f));
}

} // namespace

uint8_t AbstractColoredEntity::ToAlpha(float alpha)
{
    return static_cast<uint8_t>(std::clamp(::m3g::TruncateToInt(alpha), 0, 255));
}

Color AbstractColoredEntity::GetColor() const
{
    Color result;
    result.a = ToAlpha(alphaFactor * float(color.a));
    result.r = Tint(color.r, modulationColor.r);
    result.g = Tint(color.g, modulationColor.g);
    result.b = Tint(color.b, modulationColor.b);
    return result;
}

void AbstractColoredEntity::DuplicateTo(const std::shared_ptr<AbstractColoredEntity>& target) const
{
    Entity::DuplicateTo(target);
    target->blendMode = blendMode;
    target->color = color;
    target->alphaFactor = alphaFactor;
}

} // namespace layout
} // namespace zo
