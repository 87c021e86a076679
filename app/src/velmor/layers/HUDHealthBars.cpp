/*
 * Drives two kinds of health bar. The player's is an arc in the layout: nothing is painted here,
 * the code rewrites two clip polygons, one for the health left and one for the part just lost,
 * that the layout's entities share. SetPlayerHealthBar makes or drops the state, Reset ties the
 * polygons to the entities, Update advances the state, and Draw turns it into colours and wedges.
 * An opponent's bar is painted directly by a static method from the state its caller passes,
 * touching no members.
 */
#include "velmor/layers/HUDHealthBars.h"

#include "velmor/car/HealthComponent.h"
#include "velmor/carmarkers/CarMarker.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/layers/HealthBarState.h"
#include "velmor/layers/HUDContext.h"
#include "zo/ClipRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/SpriteGraphics.h"
#include "zo/TexturePack.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace layers {

// Both polygons start empty and are never replaced: Reset hands these same objects to the layout's
// entities, so new vertices are enough to change what shows.
HUDHealthBars::HUDHealthBars()
    : m_healthBarClip(std::make_shared<zo::ClipPolygon>(korvstl::vector<Vectormath::Aos::Vector2>())),
      m_healthBarFlashClip(std::make_shared<zo::ClipPolygon>(korvstl::vector<Vectormath::Aos::Vector2>()))
{}

HUDHealthBars::~HUDHealthBars() = default;

void HUDHealthBars::SetPlayerHealthBar(const zo::componentsold::component_ptr<car::HealthComponent>& health)
{
    // There may be no layout yet; HUDLayer::ResetEntities works out the same visibility from
    // GetState, so a state set early still gets its bar.
    const auto layout = HUDContext::Layout();
    if (health)
        m_healthBarState = std::make_unique<HealthBarState>(health);
    else
        m_healthBarState.reset();
    if (layout)
        layout->SetEntityVisible(u"HUD_HEALTH_BAR", m_healthBarState != nullptr);
}

void HUDHealthBars::Reset(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout)
{
    m_healthBarSubLayout = context.Find<zo::layout::SubLayout>(layout, u"HUD_HEALTH_BAR");
    if (!m_healthBarSubLayout || !m_healthBarSubLayout->GetReferencedLayout())
        return;
    const auto& bar = m_healthBarSubLayout->GetReferencedLayout();
    if (const auto flash = bar->GetEntityRef<zo::layout::Entity>(u"HEALTH_BAR_FLASH"))
        flash->SetClipRegion(m_healthBarFlashClip);
    if (const auto full = bar->GetEntityRef<zo::layout::Entity>(u"HEALTH_BAR"))
        full->SetClipRegion(m_healthBarClip);
    // Starting shapes until a state is drawn: a thousandth of the arc for the flash, the whole arc
    // for the health.
    GetHealthBarClip(context, m_healthBarFlashClip.get(), 0.0f, 0.001f);
    GetHealthBarClip(context, m_healthBarClip.get(), 0.0f, 1.0f);
}

void HUDHealthBars::Update(const zo::Timestep& step)
{
    if (m_healthBarState)
        m_healthBarState->Update(step);
}

void HUDHealthBars::Draw(HUDContext& context)
{
    if (m_healthBarSubLayout)
        UpdatePlayerHealthBar(context, m_healthBarSubLayout->GetReferencedLayout());
}

void HUDHealthBars::UpdatePlayerHealthBar(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout)
{
    if (!m_healthBarState || !layout)
        return;
    const float f = m_healthBarState->GetFraction();
    // In percent, and zero unless the flash is in its lit phase: a flash begun at 0.8 with 0.5
    // left gives 80 - 50 = 30, so the flash wedge below runs from 0.5 to 0.8.
    const float lost = m_healthBarState->IsFlashing() && m_healthBarState->IsFlashOn()
                           ? m_healthBarState->GetFlashStartFraction() * 100.0f - f * 100.0f
                           : 0.0f;
    m_healthBarColour = HealthBarState::HealthColour(f);
    GetHealthBarClip(context, m_healthBarClip.get(), 0.0f, float(double(f * 100.0f) * 0.01));
    layout->SetColoredEntityAlpha(u"HEALTH_BAR_FLASH", 255);
    layout->SetColoredEntityColor(u"HEALTH_BAR_BG", m_healthBarColour);
    layout->SetColoredEntityColor(u"HEALTH_BAR", m_healthBarColour);
    if (m_healthBarState->IsFlashOn())
    {
        layout->SetEntityVisible(u"HEALTH_BAR_FLASH", true);
        GetHealthBarClip(context, m_healthBarFlashClip.get(), float(double(f * 100.0f) * 0.01),
                         float(double(f * 100.0f + lost) * 0.01));
    }
    else
    {
        layout->SetEntityVisible(u"HEALTH_BAR_FLASH", false);
    }
}

// Angles are taken at the minimap's centre from straight down, growing towards the left. Share 0
// lies at HELP_HEALTH_END, share 1 at HELP_HEALTH. With the end point directly left of the centre,
// theta0 is a quarter turn and far(0) lies ten radii to the left. Without a clip or a layout, or
// with a zero radius, the old vertices stay.
void HUDHealthBars::GetHealthBarClip(HUDContext& context, zo::ClipPolygon* clip, float from, float to)
{
    const auto layout = HUDContext::Layout();
    if (!clip || !layout)
        return;
    const float w = context.Width(), h = context.Height();
    const zo::layout::Point c = layout->GetHelperPointPosition(u"HUD_MINIMAP_CENTRE", 0, 0, w, h);
    const zo::BaseRectangle<float> r = layout->GetEntityRect(u"HUD_HEALTH_BAR", 0, 0, w, h);
    const zo::layout::Point e = layout->GetHelperPointPosition(u"HELP_HEALTH_END", r.x, r.y, r.width, r.height);
    const zo::layout::Point s = layout->GetHelperPointPosition(u"HELP_HEALTH", r.x, r.y, r.width, r.height);
    const float radius = std::hypot(e.x - c.x, e.y - c.y);
    if (radius <= 0.0f)
        return;
    const float theta0 = std::acos(std::clamp((e.y - c.y) / radius, -1.0f, 1.0f));
    // The angle between the two helper points, from their dot product. Dividing by one radius
    // squared relies on both lying equally far from the centre; the clamp keeps rounding from
    // giving acos a value past 1, which yields NaN.
    const float theta =
        std::acos(std::clamp(((e.x - c.x) * (s.x - c.x) + (e.y - c.y) * (s.y - c.y)) / (radius * radius), -1.0f, 1.0f));
    // Ten radii out, the triangle's straight outer edge stays beyond the arc: its middle is 10 *
    // cos(theta / 2) radii away, more than one for spans up to about 168 degrees.
    const auto far = [&](float g) {
        const float phi = theta0 + theta * g;
        return Vectormath::Aos::Vector2(c.x - 10.0f * radius * std::sin(phi), c.y + 10.0f * radius * std::cos(phi));
    };
    clip->SetVertices({Vectormath::Aos::Vector2(c.x, c.y), far(from), far(to)});
}

void HUDHealthBars::DrawOpponentHealthBar(const HUDContext& context, zo::SpriteGraphics& graphics,
                                          const std::shared_ptr<zo::TextureImage>& background,
                                          const std::shared_ptr<zo::TextureImage>& fill, float alpha, float scale,
                                          const carmarkers::CarMarker& marker, const HealthBarState& state)
{
    const float f = state.GetFraction();
    const bool flashOn = state.IsFlashing() && state.IsFlashOn();
    const float lost = flashOn ? state.GetFlashStartFraction() - f : 0.0f;
    zo::Color colour = HealthBarState::HealthColour(f);
    colour.a = uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    graphics.Push();
    graphics.PushAppearance();
    graphics.SetBlending(64);
    graphics.SetColor(colour);
    const float tilt = marker.GetHorizonTiltRadians();
    const float x = marker.m_screenTop[0];
    const float y = marker.m_screenTop[1] - T().HUDOpponentCarHealthBarHeightOffset * scale;
    const float w = context.Width(), h = context.Height();
    // A condition and not an early return, because the pushes above still need their pops below.
    if (x >= 0.0f && y < h && y >= 0.0f && x < w && background && fill)
    {
        graphics.Translate(x, y, 0.0f);
        if (tilt != 0.0f)
            graphics.Rotate(-tilt);
        const float bw = float(background->width) * scale * T().HUDOpponentCarHealthBarWidthScale;
        const float bh = float(background->height) * scale * T().HUDOpponentCarHealthBarHeightScale;
        graphics.DrawImage(background, -bw * 0.5f, -bh * 0.5f, bw * 0.5f, bh * 0.5f);
        const float fw = float(fill->width) * scale * T().HUDOpponentCarHealthBarWidthScale;
        const float fh = float(fill->height) * scale * T().HUDOpponentCarHealthBarHeightScale;
        graphics.PushAppearance();
        graphics.SetColor(colour);
        // The left edge stays put and the right one follows the health: a fill 100 wide at 0.6
        // spans -50 to 10, and a lost 0.2 continues in white from 10 to 30.
        graphics.DrawImage(fill, -fw * 0.5f, -fh * 0.5f, -fw * 0.5f + f * fw, fh * 0.5f);
        graphics.PopAppearance();
        if (flashOn)
        {
            zo::Color white = zo::Color::WHITE;
            white.a = colour.a;
            graphics.PushAppearance();
            graphics.SetColor(white);
            const float from = -fw * 0.5f + f * fw;
            graphics.DrawImage(fill, from, -fh * 0.5f, from + lost * fw, fh * 0.5f);
            graphics.PopAppearance();
        }
    }
    graphics.PopAppearance();
    graphics.Pop();
}

} // namespace layers
} // namespace velmor
