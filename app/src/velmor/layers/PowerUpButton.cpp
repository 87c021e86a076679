/*
 * Turns a driver's power-up state into the look of one button and passes taps on to a start
 * callback. The constructor looks up the images once and keeps them; Update then reads the manager
 * and sets colours, alphas and clipping each time it runs. SetJamAmount and SetPulse only store
 * values, so they show at the next Update. The manager is held weakly: once it has gone, taps do
 * nothing and the gauge reads empty.
 */
#include "velmor/layers/PowerUpButton.h"

#include "velmor/car/DriverPowerUps.h"
#include "zo/Timer.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/SubLayout.h"

#include <algorithm>

namespace velmor {
namespace layers {

namespace {

zo::Color LayoutColour(const char16_t* id)
{
    return zo::layout::LayoutData::GetInstance()->GetColorByID(id);
}

// Clamps before narrowing, so out-of-range input cannot wrap: 1.2 gives 306, then 255. Fractions
// truncate: 0.5 gives 127.
uint8_t ButtonByte(float fraction)
{
    return uint8_t(std::clamp(int(fraction * 255.0f), 0, 255));
}

} // namespace

PowerUpButton::PowerUpButton(powerups::PowerUpID id, const std::shared_ptr<zo::layout::SubLayout>& subLayout,
                             const std::shared_ptr<zo::layout::Entity>& helpEntity,
                             const std::shared_ptr<car::DriverPowerUps>& manager, StartFunction start)
    : m_subLayout(subLayout), m_powerUpId(id), m_helpEntity(helpEntity), m_isCopPowerUp(int(id) > 2),
      m_manager(manager), m_start(std::move(start))
{
    m_readyColour = LayoutColour(m_isCopPowerUp ? u"COP_BLUE" : u"RACER_ORANGE");
    if (m_subLayout)
    {
        // Each button recolours its own copy of the shared button layout.
        m_subLayout->CloneReferencedLayout();
        // Images are fetched after the cloning, or the colours set here would land on the shared
        // layout. Any of them may be null, hence the tests in Update.
        if (const auto& layout = m_subLayout->GetReferencedLayout())
        {
            layout->Reset();
            m_fill = layout->GetImageRegion(u"PU_FILL");
            m_jammedOverlay = layout->GetImageRegion(u"PU_JAMMED");
            m_glow = layout->GetImageRegion(u"PU_GLOW");
            m_frame = layout->GetImageRegion(u"PU_FRAME");
            m_icon = layout->GetImageRegion(GetIconImageName(id));
            for (const auto& image : {m_fill, m_jammedOverlay, m_glow, m_frame, m_icon})
                if (image)
                    image->visible = true;
            if (m_jammedOverlay)
                m_jammedOverlay->SetColor(m_jamColour);
        }
        m_subLayout->visible = true;
    }
    // The tap area lies in the shared layout, which outlives the button.
    if (m_helpEntity)
        m_helpEntity->onTap = [this, alive = std::weak_ptr<int>(m_tapToken)] {
            // The handler holds a plain this; the token expires with the button, so a later tap
            // stops here.
            if (alive.lock())
                OnTap();
        };
}

zo::String PowerUpButton::GetIconImageName(powerups::PowerUpID id)
{
    switch (int(id))
    {
    case 0: return u"PU_OVERDRIVE_ICON";
    case 1: return u"PU_OILSLICK_ICON";
    case 2: return u"PU_JAMMER_ICON";
    case 4: return u"PU_ROADBLOCK_ICON";
    case 5: return u"PU_STRIPSPIKE_ICON";
    case 6: return u"PU_EMP_ICON";
    default: return zo::String();
    }
}

void PowerUpButton::OnTap()
{
    const auto manager = m_manager.lock();
    if (manager && manager->IsPowerUpReady(m_powerUpId) && m_start)
        m_start(m_powerUpId);
}

bool PowerUpButton::IsAnyPowerUpActive() const
{
    const auto manager = m_manager.lock();
    if (!manager)
        return false;
    // The button's own id is among the three, so its own discharge greys it too. Id 3 is on
    // neither list.
    const int side[3] = {m_isCopPowerUp ? 6 : 2, m_isCopPowerUp ? 5 : 1, m_isCopPowerUp ? 4 : 0};
    for (int id : side)
        if (manager->IsPowerUpDischarging(powerups::PowerUpID(id)))
            return true;
    return false;
}

// Offsets are assigned, not added, so repeated calls do not accumulate.
void PowerUpButton::SetPositionOffset(float x, float y)
{
    if (!m_subLayout)
        return;
    for (int i = 0; i < 2; ++i)
        if (zo::layout::Vertex* v = m_subLayout->GetVertex(i))
        {
            v->anchorOffsetX = x;
            v->anchorOffsetY = y;
        }
}

void PowerUpButton::Update(const zo::Timestep& step)
{
    m_flashTime -= float(step.m_Milliseconds) * 0.001f;
    const auto manager = m_manager.lock();
    float level = 0.0f;
    const float fill = manager && manager->GetDisplayLevel(m_powerUpId, level) ? 1.0f - level : 0.0f;
    const bool ready = fill >= 1.0f;
    // Only the step up to full starts the blink. m_previousFill begins at 0, so a power-up already
    // full at the first Update blinks too.
    if (ready && m_previousFill < 1.0f)
        m_flashTime = 2.0f;
    // Alternates every 100 ms: 1.85 s left gives 1850 % 200 = 50, lit; 1.95 s gives 150, dark.
    // Afterwards it stays lit.
    const bool blinkOn = m_flashTime > 0.0f ? (int(m_flashTime * 1000.0f) % 200) < 100 : true;
    const bool active = IsAnyPowerUpActive();

    const bool glowing = ready && !active;
    if (m_glow)
    {
        m_glow->SetAlpha(ButtonByte(m_pulse * (1.0f - m_jamAmount)));
        m_glow->visible = glowing;
    }
    if (m_fill)
    {
        // Unjammed, the third value is 1 - fill: a quarter charge gives 0.75. Jamming pushes it
        // towards 1, whatever the charge: at half jam that 0.75 becomes 0.875.
        m_fill->SetClip(0.0f, 1.0f, m_jamAmount + (1.0f - fill) * (1.0f - m_jamAmount), 1.0f);
        m_fill->SetColor(zo::Color::Interpolate(glowing ? m_readyColour : LayoutColour(u"UI_GREY2"), m_jamColour,
                                                m_jamAmount));
    }
    if (m_frame)
        m_frame->SetColor(zo::Color::Interpolate(zo::Color::WHITE, m_jamColour, m_jamAmount));
    if (m_icon)
    {
        m_icon->SetColor(LayoutColour(blinkOn && ready && !active ? u"WHITE" : u"UI_GREY1"));
        // The icon fades out as the overlay fades in: a jam of 0.25 gives alphas 191 and 63.
        m_icon->SetAlpha(ButtonByte(1.0f - m_jamAmount));
    }
    if (m_jammedOverlay)
        m_jammedOverlay->SetAlpha(ButtonByte(m_jamAmount));
    m_previousFill = fill;
}

} // namespace layers
} // namespace velmor
