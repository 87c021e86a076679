/*
 * Gives the player's power-ups their buttons, shakes and reddens parts of the HUD under a jamming
 * effect, and paints the nitro gauge with its sounds. Reset finds the layout entities again and
 * rebuilds the buttons, so it has to come before the first Update. Update hands the buttons the
 * effect amount left by the previous step and then advances that amount, which drives both the
 * shake and the blend towards red. DrawNitroGauge reads the level from the local driver's power-up
 * manager and keeps one sound state between calls.
 */
#include "velmor/layers/HUDPowerUps.h"

#include "general/math/PerlinNoise.h"
#include "velmor/car/Driver.h"
#include "velmor/layers/DrivingPointerInputLayer.h"
#include "velmor/layers/HUDContext.h"
#include "velmor/layers/HUDHealthBars.h"
#include "velmor/layers/PowerUpButton.h"
#include "velmor/powerups/PowerUpManager.h"
#include "zo/layout/AbstractColoredEntity.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/SubLayout.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmor {
namespace layers {

namespace {

// "PU_3", "HLP_PU_3": the places of the power-up buttons and their tap areas, 1 to 5.
zo::String PowerUpPlace(const char* prefix, int n)
{
    return zo::StringFromCString((prefix + std::to_string(n)).c_str());
}

// All five tap areas are cleared, not just the ones about to be used, because the places depend on
// the number of buttons: three buttons take 1, 3 and 5, while two take 2 and 4.
void ClearPowerUpTaps(zo::layout::Layout& layout)
{
    for (int n = 1; n <= 5; ++n)
        layout.RegisterOnTapCallback(PowerUpPlace("HLP_PU_", n), {});
}

// The first vertices of the entity offset by the same noise on both axes.
void Shake(zo::layout::Entity& entity, float offset, size_t vertices)
{
    // The count is capped by the entity's own vertices, so asking for two on a smaller entity
    // stays in range.
    for (size_t i = 0; i < std::min(vertices, entity.GetVertices().size()); ++i)
    {
        entity.GetVertices()[i].anchorOffsetX = offset;
        entity.GetVertices()[i].anchorOffsetY = offset;
    }
}

} // namespace

void HUDPowerUps::InitPowerupHUD(HUDContext& context)
{
    // Cleared before the early return, so without a layout or a local driver the list is empty
    // rather than holding buttons of an earlier race.
    m_powerUpButtons.clear();
    const auto layout = HUDContext::Layout();
    // The layout is shared: a tap area left from an earlier HUD must not reach its button.
    if (layout)
        ClearPowerUpTaps(*layout);
    const std::shared_ptr<car::Driver> local = context.LocalDriver();
    const std::shared_ptr<car::DriverPowerUps> manager = local ? local->GetPowerUpManager() : nullptr;
    if (!layout || !manager)
        return;
    const bool cop = context.IsLocalDriverCop();
    // The order here is the order on screen, left to right. It may hold at most three ids, because
    // kPlaces has rows for up to three buttons.
    const int order[3] = {cop ? 5 : 0, cop ? 4 : 2, cop ? 6 : 1};
    korvstl::vector<powerups::PowerUpID> available;
    for (int id : order)
        if (manager->IsPowerUpAvailable(powerups::PowerUpID(id)))
            available.push_back(powerups::PowerUpID(id));
    // The places of one, two and three buttons: centred, then spread over the five places.
    static const int kPlaces[4][3] = {{0, 0, 0}, {3, 0, 0}, {2, 4, 0}, {1, 3, 5}};
    const std::weak_ptr<DrivingPointerInputLayer> input = context.drivingInput;
    // With two power-ups available the row is {2, 4}: the first button gets PU_2 and HLP_PU_2, the
    // second PU_4 and HLP_PU_4. With none the loop does not run and row 0 is not read.
    for (size_t i = 0; i < available.size(); ++i)
    {
        const int n = kPlaces[available.size()][i];
        const zo::String place = PowerUpPlace("PU_", n);
        const zo::String help = PowerUpPlace("HLP_PU_", n);
        const auto subLayout = context.Find<zo::layout::SubLayout>(layout, place.c_str());
        // The callback holds the input layer weakly, so a button neither keeps that layer alive
        // nor calls into it once it is gone; such a tap does nothing.
        const auto helpEntity = context.Find<zo::layout::Entity>(layout, help.c_str());
        m_powerUpButtons.push_back(std::make_shared<PowerUpButton>(available[i], subLayout, helpEntity, manager,
                                                                   [input](powerups::PowerUpID id) {
                                                                       if (const auto layer = input.lock())
                                                                           layer->StartPowerUp(id);
                                                                   }));
    }
}

void HUDPowerUps::Reset(HUDContext& context, const std::shared_ptr<zo::layout::Layout>& layout)
{
    m_powerUpEffectActive = false;
    InitPowerupHUD(context);
    m_effectEntities.clear();
    m_effectColouredEntities.clear();
    // The layout must not be null here. Names it does not have are skipped, so the effect's loops
    // need no null checks.
    for (const char16_t* name : {u"MINIMAP_BASE", u"ICON_NITRO_BG", u"ICON_NITRO", u"NITRO_FILL", u"HUD_HEALTH_BAR"})
        if (const auto entity = layout->GetEntity(zo::String(name)))
            m_effectEntities.push_back(entity);
    // UpdateJammerOrEMPEffect picks colours by index in this list, so the two nitro entities have
    // to stay ahead of the minimap base.
    for (const char16_t* name : {u"ICON_NITRO", u"NITRO_FILL", u"MINIMAP_BASE"})
        if (const auto entity = layout->GetColoredEntity(name))
            m_effectColouredEntities.push_back(entity);
    m_nitroIcon = context.Find<zo::layout::ImageRegion>(layout, u"ICON_NITRO");
    m_nitroFill = context.Find<zo::layout::ImageRegion>(layout, u"NITRO_FILL");
}

void HUDPowerUps::Update(HUDContext& context, const zo::Timestep& step, const HUDHealthBars& healthBars)
{
    m_pulseClock += float(step.m_Milliseconds) * 0.001f;
    for (const auto& button : m_powerUpButtons)
    {
        button->SetJamAmount(m_powerUpEffectAmount);
        // The sine is moved from -1..1 to 0..1; at 3 radians a second one pulse takes about 2.1
        // seconds.
        button->SetPulse(std::sin(3.0f * m_pulseClock) * 0.5f + 0.5f);
        button->Update(step);
    }
    UpdateJammerOrEMPEffect(context, step, healthBars);
}

void HUDPowerUps::UpdateJammerOrEMPEffect(HUDContext& context, const zo::Timestep& step,
                                          const HUDHealthBars& healthBars)
{
    const float s = float(step.m_Milliseconds) * 0.001f;
    // The old amount is kept so that the step on which the effect reaches 0 still passes the early
    // return below and writes the unreddened colours back. At 30 ms a step the amount moves by
    // 0.1, so ten steps take it from 0 to 1.
    const float before = m_powerUpEffectAmount;
    // The effect builds up and dies away in 0.3 s.
    m_powerUpEffectAmount = std::clamp(before + (m_powerUpEffectActive ? s : -s) / 0.3f, 0.0f, 1.0f);
    m_powerUpEffectTime += s * 400.0f;
    if (before == 0.0f && m_powerUpEffectAmount == 0.0f)
        return; // nothing shaken, nothing reddened
    const float amount = m_powerUpEffectAmount;
    const zo::Color nitro = zo::Color::Interpolate(context.nitroBarColour, zo::Color::RED, amount);
    const zo::Color side = zo::Color::Interpolate(context.sideColour, zo::Color::RED, amount);
    const float amp = before * 0.013f;
    // The seeds 20, 40 and 60 sample the noise at separate points, so the layout entities, the
    // health bar and the buttons shake out of step with each other, while the members of one group
    // move together.
    const auto noise = [&](float seed) { return amp * general::math::PerlinNoise::Noise1(m_powerUpEffectTime + seed); };
    for (const auto& entity : m_effectEntities)
        Shake(*entity, noise(20.0f), entity->GetVertices().size());
    const auto& bar = healthBars.GetSubLayout();
    if (bar)
        Shake(*bar, noise(40.0f), 2);
    const float n = noise(60.0f);
    for (const auto& button : m_powerUpButtons)
        button->SetPositionOffset(n, n);
    for (size_t i = 0; i < m_effectColouredEntities.size(); ++i)
        m_effectColouredEntities[i]->SetColor(i < 2 ? nitro : side);
    if (bar && bar->GetReferencedLayout())
    {
        // The blend starts from the bar's current health colour, not a fixed one, so the bar comes
        // back to the right colour as the effect fades.
        const zo::Color red = zo::Color::Interpolate(healthBars.GetColour(), zo::Color::RED, amount);
        bar->GetReferencedLayout()->SetColoredEntityColor(u"HEALTH_BAR_BG", red);
        bar->GetReferencedLayout()->SetColoredEntityColor(u"HEALTH_BAR", red);
    }
}

void HUDPowerUps::DrawNitroGauge(HUDContext& context, float blinkClock)
{
    const std::shared_ptr<car::Driver> local = context.LocalDriver();
    const auto& manager = local ? local->GetPowerUpManager() : nullptr;
    float level = 0.0f;
    const bool hasState = manager && manager->GetDisplayLevel(powerups::PowerUpID(3), level);
    // The level is put back to 0 in case the failed call wrote to it; the gauge is then drawn
    // empty.
    if (!hasState)
        level = 0.0f;
    const bool active = hasState && manager->IsPowerUpActive(powerups::PowerUpID(3));
    const bool full = hasState && level >= 1.0f;
    bool blinkOn = false;
    if (full)
    {
        // The full sound needs state 2, so it plays once per fill. A level going 0.2, 0.5, 1.0
        // takes the state through 1, 2 and 3 with both sounds; a jump from 0.2 straight to 1.0
        // leaves it at 1 and plays neither.
        if (m_nitroSoundState == 2)
        {
            m_nitroSoundState = 3;
            context.PlaySound(u"effects/powerups/nitro_full");
        }
        blinkOn = (int(blinkClock * 1000.0f) % 200) < 100; // 5 Hz
    }
    // The ready threshold has no menu entry; both sides use 0.35.
    constexpr float kReadyThreshold = 0.35f;
    zo::Color colour = context.nitroBarColour;
    if (active)
        colour = zo::Color(0xFFFF0000u);
    else if (level < kReadyThreshold)
    {
        // Reached only while the nitro is not active, so draining below the threshold in use does
        // not yet arm the ready sound; that happens once the boost ends.
        m_nitroSoundState = 1;
        colour = zo::Color(0xFFDCDCDCu);
    }
    if (level >= kReadyThreshold && !full)
    {
        // Only a rise from state 1 is announced. A HUD that starts at 0.5 goes from 0 to 2
        // silently, and a drop from full to 0.9 goes from 3 back to 2, which lets the full sound
        // play again on the next fill.
        if (m_nitroSoundState == 1)
            context.PlaySound(u"effects/powerups/nitro_ready");
        m_nitroSoundState = 2;
    }
    if (m_nitroIcon)
        m_nitroIcon->SetColor(full && blinkOn && !active ? zo::Color::WHITE : colour);
    if (m_nitroFill)
    {
        m_nitroFill->SetColor(colour);
        // A full gauge has no rotation and an empty one is turned back by a quarter turn; at 0.5
        // it is turned by half of that.
        m_nitroFill->rotation = (1.0f - level) * -HUDContext::kHalfPi;
        m_nitroFill->transformed = true;
    }
}

} // namespace layers
} // namespace velmor
