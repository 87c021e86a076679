/*
 * Covers the screen with a colour whose alpha rises or falls over time, and can swap layers while
 * the screen is covered. StartFade sets the target; OnUpdate moves the alpha and, once it passes
 * the maximum, either replaces one layer and fades back in, or rebuilds the whole stack. Without a
 * target the base layer only changes its alpha. Drawing clamps the alpha that updating may have
 * carried past its bounds. The quad variant draws with its own blend mode and removes itself when
 * faded.
 */
#include "general/ui/FadeLayer.h"

#include "zo/BackgroundLayer.h"
#include "zo/LayerStack.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"

#include <algorithm>

namespace general {
namespace ui {

FadeLayer::FadeLayer() : zo::SpriteGraphicsLayer("SpriteGraphicsLayer") {}

FadeLayer::FadeLayer(float seconds, float red, float green, float blue, float alpha)
    : zo::SpriteGraphicsLayer("SpriteGraphicsLayer"), m_Alpha(alpha), m_Seconds(seconds), m_Red(red), m_Green(green),
      m_Blue(blue), m_MaximumAlpha(alpha)
{
}

void FadeLayer::StartFade(zo::Layer* layerToReplace, std::shared_ptr<zo::Layer> target, bool passUpdates)
{
    m_State = FadingOut;
    m_Alpha = 0.0f;
    m_LayerToReplace = layerToReplace;
    m_Target = std::move(target);
    m_PassUpdates = passUpdates;
}

void FadeLayer::FadeOut()
{
    m_State = FadingOut;
    m_Alpha = 0.0f;
    m_LayerToReplace = nullptr;
    m_Target.reset();
    m_PassUpdates = true;
}

void FadeLayer::FadeIn()
{
    m_State = FadingIn;
    m_Alpha = m_MaximumAlpha;
    m_LayerToReplace = nullptr;
    m_Target.reset();
    m_PassUpdates = true;
}

void FadeLayer::NoFade()
{
    // Leaves the state at FadingIn with alpha 0, so FadeFinished is true at once.
    FadeIn();
    m_Alpha = 0.0f;
}

bool FadeLayer::FadeFinished() const
{
    switch (m_State)
    {
    case FadingIn: return m_Alpha <= 0.0f;
    case FadingOut: return m_Alpha >= m_MaximumAlpha;
    default: return false;
    }
}

bool FadeLayer::OnUpdate(const zo::Timestep& step)
{
    if (m_State != Holding)
    {
        const float direction = m_State == FadingOut ? 1.0f : -1.0f;
        // With a maximum of 255 and a duration of 0.5 seconds, a step of 100 ms moves the alpha by
        // 255 * 0.1 / 0.5 = 51.
        m_Alpha += m_MaximumAlpha * (direction * static_cast<float>(step.m_Milliseconds) * 0.001f / m_Seconds);
    }
    zo::LayerStack* stack = GetStack();
    if (m_Target && stack)
    {
        // Strictly above: a draw may clamp the alpha to exactly the maximum, and the next step
        // then carries it over.
        if (m_State == FadingOut && m_Alpha > m_MaximumAlpha)
        {
            if (m_LayerToReplace)
            {
                // The fade stays on top and uncovers the target from the next step on.
                m_State = FadingIn;
                zo::Layer* replaced = m_LayerToReplace;
                // m_Target stays set, which later lets the FadingIn branch remove this layer.
                m_LayerToReplace = nullptr;
                stack->Replace(*replaced, m_Target);
            }
            else
            {
                // The stack releases this layer: what is needed afterwards is held here.
                const std::shared_ptr<zo::Layer> target = std::move(m_Target);
                stack->Clear();
                stack->Push(std::make_shared<zo::BackgroundLayer>(zo::Color::BLACK.GetARGB(), "BackgroundLayer"));
                stack->Push(target);
                return true;
            }
        }
        else if (m_State == FadingIn && m_Alpha < 0.0f)
        {
            // Copied first, because Remove may release this layer and its members with it.
            const bool passUpdates = m_PassUpdates;
            m_Target.reset();
            stack->Remove(*this);
            return !passUpdates;
        }
    }
    return !m_PassUpdates;
}

bool FadeLayer::OnEvent(const zo::Event&)
{
    return IsFading();
}

zo::Color FadeLayer::ColorAt(float alpha) const
{
    zo::Color color;
    color.r = static_cast<uint8_t>(m_Red);
    color.g = static_cast<uint8_t>(m_Green);
    color.b = static_cast<uint8_t>(m_Blue);
    color.a = static_cast<uint8_t>(alpha);
    return color;
}

// Must run before ColorAt, since converting a negative float to uint8_t is undefined.
void FadeLayer::ClampAlpha()
{
    m_Alpha = std::clamp(m_Alpha, 0.0f, m_MaximumAlpha);
}

void FadeLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    graphics.SetBlending(zo::SpriteGraphics::kBlendAlpha);
    ClampAlpha();
    if (m_Alpha <= 0.0f)
        return;
    graphics.SetColor(ColorAt(m_Alpha));
    graphics.FillRect(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

// Squares the share of full alpha, so low values fade faster: 255 stays 255, while 128 gives 64.
int SFXQuadLayer::DrawnAlpha(float alpha)
{
    const float share = alpha / 255.0f;
    return static_cast<int>(share * share * 255.0f);
}

bool SFXQuadLayer::OnUpdate(const zo::Timestep& step)
{
    const bool handled = FadeLayer::OnUpdate(step);
    // A faded flash would otherwise stay for the rest of the race, updated and drawn for
    // nothing, one more after every respawn or takedown.
    zo::LayerStack* stack = GetStack();
    if (stack && m_State == FadingIn && m_Alpha < 0.0f)
        stack->Remove(*this);
    return handled;
}

void SFXQuadLayer::OnDraw(zo::SpriteGraphics& graphics)
{
    if (m_Alpha == 0.0f)
        return;
    graphics.SetBlending(m_BlendMode);
    ClampAlpha();
    if (m_Alpha <= 0.0f)
        return;
    graphics.SetColor(ColorAt(static_cast<float>(DrawnAlpha(m_Alpha))));
    graphics.FillRect(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

} // namespace ui
} // namespace general
