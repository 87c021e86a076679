#pragma once
// An entity drawn in a colour: its own colour, the layout's fade factor and the layout's tint.
// Images, filled rectangles and texts derive from it.

#include "zo/Color.h"
#include "zo/layout/Entity.h"

namespace zo {
namespace layout {

class AbstractColoredEntity : public Entity
{
public:
    // Blending modes of the layout data file ("ALPHA", "ALPHA_ADD", "ADD").
    static constexpr int32_t kBlendAlpha = 64;
    static constexpr int32_t kBlendAlphaAdd = 65;
    static constexpr int32_t kBlendAdd = 69;

    AbstractColoredEntity* AsColored() override { return this; }

    void SetColor(Color c) { color = c; }
    void SetAlpha(uint8_t alpha) { color.a = alpha; }
    void SetRGB(uint8_t red, uint8_t green, uint8_t blue);
    // The colour to draw with: alpha trunc(alphaFactor * alpha), each colour channel
    // trunc(colour * tint / 255). The tint's alpha plays no part: fading goes through the
    // factor alone.
    Color GetColor() const;

    // The entity's copy, then the blend mode, colour and fade factor; the tint is not copied,
    // the copy stays white until its layout tints it.
    void DuplicateTo(const std::shared_ptr<AbstractColoredEntity>& target) const;

    // An alpha truncated toward zero; a factor outside 0..1 from a careless caller must not
    // wrap the byte.
    static uint8_t ToAlpha(float alpha);

    int32_t blendMode = kBlendAlpha;
    float alphaFactor = 1.0f; // the layout's fade, kept in 0..1 by its callers
    Color color = Color::WHITE;
    Color modulationColor = Color::WHITE; // the layout's tint
};

} // namespace layout
} // namespace zo
