#pragma once
// A full-screen fade to a colour that replaces the layer stack when the screen is covered:
// StartFade(layer, keepUpdatingBelow) darkens the screen over the fade time; at full cover the
// stack is cleared and a background of the fade colour and the given layer are pushed.
//
// Main thread.

#include "zo/Color.h"
#include "zo/SpriteGraphicsLayer.h"

#include <memory>

namespace velmor {
namespace layers {

class FadeLayer : public zo::SpriteGraphicsLayer
{
public:
    static constexpr float kDefaultFadeSeconds = 1.5f;

    // Black at full alpha, 1.5 s, not fading.
    FadeLayer();

    // Starts the fade towards the colour. While it runs, the layers below keep being updated
    // when keepUpdatingBelow is true.
    void StartFade(std::shared_ptr<zo::Layer> layer, bool keepUpdatingBelow);
    bool IsFading() const { return m_Fading; }
    // 0 clear to 1 covered.
    float GetCover() const;

    bool OnUpdate(const zo::Timestep& step) override;
    void OnDraw(zo::SpriteGraphics& graphics) override;

    zo::Color m_FadeColor;
    float m_FadeSeconds = kDefaultFadeSeconds;

private:
    // Clears the stack and brings in the next layer.
    void Cover();

    std::shared_ptr<zo::Layer> m_NextLayer;
    bool m_KeepUpdatingBelow = false;
    bool m_Fading = false;
    float m_Elapsed = 0.0f; // seconds since StartFade
};

} // namespace layers
} // namespace velmor
