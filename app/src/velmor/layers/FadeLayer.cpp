/*
 * Counts time from StartFade, draws a rectangle whose alpha follows it, and swaps the whole stack
 * once the cover reaches 1. OnUpdate moves the time and triggers the swap; OnDraw only reads the
 * same cover, so both agree on how far the fade has come.
 */
#include "velmor/layers/FadeLayer.h"

#include "zo/BackgroundLayer.h"
#include "zo/LayerStack.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"

#include <algorithm>

namespace velmor {
namespace layers {

FadeLayer::FadeLayer() : zo::SpriteGraphicsLayer("FadeLayer"), m_FadeColor(zo::Color::BLACK) {}

void FadeLayer::StartFade(std::shared_ptr<zo::Layer> layer, bool keepUpdatingBelow)
{
    m_NextLayer = std::move(layer);
    m_KeepUpdatingBelow = keepUpdatingBelow;
    m_Fading = true;
    m_Elapsed = 0.0f;
}

float FadeLayer::GetCover() const
{
    if (!m_Fading)
        return 0.0f;
    // With the default 1.5 seconds, 0.75 elapsed gives 0.5. A fade time of zero or less counts as
    // covered at once, which also avoids the division.
    return m_FadeSeconds > 0.0f ? std::min(1.0f, m_Elapsed / m_FadeSeconds) : 1.0f;
}

bool FadeLayer::OnUpdate(const zo::Timestep& step)
{
    if (!m_Fading)
        return false;
    m_Elapsed += static_cast<float>(step.m_Milliseconds) * 0.001f;
    if (GetCover() >= 1.0f)
        Cover();
    return !m_KeepUpdatingBelow;
}

void FadeLayer::Cover()
{
    // Cleared first, so the swap is tried once per StartFade, even when there is no stack.
    m_Fading = false;
    zo::LayerStack* stack = GetStack();
    if (stack == nullptr)
        return;
    // The stack releases this layer: what is needed afterwards is held here.
    const std::shared_ptr<zo::Layer> next = std::move(m_NextLayer);
    const zo::Color color = m_FadeColor;
    stack->Clear();
    // Pushed before the next layer so that it lies beneath it.
    stack->Push(std::make_shared<zo::BackgroundLayer>(color.GetARGB(), "BackgroundLayer"));
    stack->Push(next);
}

void FadeLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    const float cover = GetCover();
    if (cover <= 0.0f)
        return;
    zo::Color color = m_FadeColor;
    // Scales the colour's own alpha: 255 at half cover gives 127, the fraction being cut off.
    color.a = static_cast<uint8_t>(static_cast<float>(color.a) * cover);
    graphics.PushAppearance();
    graphics.SetBlending(zo::SpriteGraphics::kBlendAlpha);
    graphics.SetColor(color);
    graphics.FillRect(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    graphics.PopAppearance();
}

} // namespace layers
} // namespace velmor
