/*
 * Picks which opponents' cars get a marker, draws those markers and runs the spike-strip guide
 * tied to the car behind. Update advances the timers and animations. Draw then lets the chosen
 * markers draw themselves, and a marker at the bottom edge reports back through
 * OnBehindCarMarkerDrawn. That report gives the guide its sideways offset, from which
 * UpdateSpikeStripHUD derives the colour and possibly a drop request. The two passes feed each
 * other across frames: Update counts aligned time from what the last Draw recorded, and the next
 * Draw judges green by that count. The markers draw with the matrices last given to SetCameraView.
 */
#include "velmor/layers/HUDMarkers.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/Driver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/gamedata/Options.h"
#include "velmor/layers/HUDContext.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/powerups/PowerUpManager.h"
#include "velmor/powerups/RoadPowerUps.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/math/MathFunctions.h"
#include "zo/SpriteGraphics.h"
#include "zo/Timer.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace layers {

using carmarkers::CarMarker;

namespace {

// The player's spike strip while it is active and not yet on the road; else null.
powerups::SpikeStripPowerUp* ActiveSpikeStrip(const std::shared_ptr<car::Driver>& local)
{
    auto* manager = local ? powerups::PowerUpManager::Of(local->GetPowerUpManager()) : nullptr;
    auto* strip = manager
                      ? dynamic_cast<powerups::SpikeStripPowerUp*>(manager->GetPowerUpUnsafe(powerups::PowerUpID(5)))
                      : nullptr;
    // Becoming null is the signal that ends the guide: UpdateSpikeGuideTiming compares this result
    // with the previous frame's state to find the moment of release.
    return strip && strip->IsActivated() && !strip->HasBeenDeployed() ? strip : nullptr;
}

// Starts an interpolator afresh from one value to another, linearly.
void Restart(::Interpolator<float>& value, float from, float to, int milliseconds)
{
    // All five fields are overwritten, so a restart halfway through a run keeps nothing of the old
    // one. A duration of 0 with equal ends is used to set a constant value.
    value.mStart = from;
    value.mTarget = to;
    value.mElapsed = 0;
    value.mDuration = milliseconds;
    value.mType = ::InterpolationType::Linear;
}

// The duration test keeps constants set with a duration of 0 from counting as running, whatever
// IsFinished answers for them.
bool IsRunning(const ::Interpolator<float>& value)
{
    return value.mDuration > 0 && !value.IsFinished();
}

} // namespace

HUDMarkers::HUDMarkers(HUDContext& context)
{
    // The scale is handed to the marker as its strength even when no hit animation has ever run,
    // so it has to start at 1.
    m_spikeDropScale.mStart = m_spikeDropScale.mTarget = 1.0f;
    m_spikeGuideColour = zo::layout::LayoutData::GetInstance()->GetColorByID(u"UI_RED");
    const auto& race = context.Race();
    if (!race)
        return;
    const std::shared_ptr<car::Driver> local = context.LocalDriver();
    const std::shared_ptr<VLMScene> scene = context.Scene();
    // The scene's player takes precedence and the context's local driver is the fallback.
    // Whichever is chosen gets no marker, so FindMarker has nothing to return for that car.
    const car::Driver* player = scene && scene->GetPlayer() ? scene->GetPlayer().get() : local.get();
    for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
        if (driver && driver.get() != player)
            m_carMarkers.push_back(std::make_shared<CarMarker>(driver, u"hud/hud_car_marker_behind.tif",
                                                               u"hud/hud_car_marker_behind.tif", context.texturePack));
}

void HUDMarkers::Update(HUDContext& context, const zo::Timestep& step)
{
    // Keeps falling below 0 while no new pick is made; PickCarsAheadAndBehind only asks whether it
    // is at or below 0.
    m_carAheadHold -= float(step.m_Milliseconds) * 0.001f;
    // Reads m_behindMarkerDrawn and m_spikeGuideOffset as the last Draw left them, so aligned time
    // runs one frame behind the picture.
    UpdateSpikeGuideTiming(context, step);
    for (const auto& marker : m_carMarkers)
        marker->OnUpdate(step);
}

void HUDMarkers::Draw(HUDContext& context, zo::SpriteGraphics& graphics, bool drawMarkers)
{
    // Cleared on each Draw and set again only by a marker's report, so after the markers are drawn
    // it tells whether a car behind was shown in this frame.
    m_behindMarkerDrawn = false;
    if (drawMarkers)
        OnDrawMarkers(context, graphics);
    // With a report, OnBehindCarMarkerDrawn has already run this update. Without one it must still
    // run here, to clear the offset and aligned time and to finish the hit animation.
    if (!drawMarkers || !m_behindMarkerDrawn)
        UpdateSpikeStripHUD(context);
    // The second test keeps the guide on screen for its one-second fade after the strip has gone.
    if (m_spikeGuideActive || IsRunning(m_spikeGuideAlpha))
        DrawSpikeStripHUD(context, graphics);
}

bool HUDMarkers::IsRanked(const HUDContext& context) const
{
    return context.IsRaceOfType(u"RoadRaceComponent") || context.IsRaceOfType(u"EliminatorComponent");
}

void HUDMarkers::PickCarsAheadAndBehind(const HUDContext& context)
{
    const auto& race = context.Race();
    const std::shared_ptr<car::Driver> local = context.LocalDriver();
    // Rankings count from 0 for the leader. Outside 0 to 3 the method returns early and leaves the
    // previous picks untouched.
    const int r = local ? race->GetRanking(*local) : -1;
    if (r < 0 || r > 3)
        return;
    if (!IsRanked(context))
    {
        m_carAhead.reset();
        m_carBehind.reset();
        return;
    }
    // These flags record whether a neighbour exists in this frame, apart from whether the pick
    // changed. While the hold runs, a car ahead can be found without replacing the old pick, and
    // that must not clear it.
    bool aheadFound = false, behindFound = false;
    for (const std::shared_ptr<car::Driver>& d : race->GetDrivers())
    {
        if (!d || d == local)
            continue;
        const int h = race->GetRanking(*d);
        // For a player ranked 1, the driver ranked 0 is ahead and the one ranked 2 is behind. The
        // leader has nobody ahead and rank 3 nobody behind, so those picks are cleared below.
        if (r >= 1 && h == r - 1)
        {
            aheadFound = true;
            // The hold keeps the marker from jumping between two cars swapping ahead.
            if (m_carAheadHold <= 0.0f)
            {
                m_carAhead = d;
                m_carAheadRanking = r - 1;
                // For the next half second the driver and the ranking stored with it stay as they
                // are, even if another car takes the place. The pick behind has no such hold and
                // follows the ranking at once.
                m_carAheadHold = 0.5f;
            }
        }
        else if (r <= 2 && h == r + 1)
        {
            m_carBehind = d;
            m_carBehindRanking = r + 1;
            behindFound = true;
        }
    }
    if (!aheadFound)
    {
        m_carAhead.reset();
        m_carAheadRanking = -1;
    }
    if (!behindFound)
    {
        m_carBehind.reset();
        m_carBehindRanking = -1;
    }
}

// Refreshes the picks, completes the view the markers draw with, then draws them. In ranked races
// only the markers following the two picks are drawn; in other races every marker is.
void HUDMarkers::OnDrawMarkers(HUDContext& context, zo::SpriteGraphics& graphics)
{
    PickCarsAheadAndBehind(context);
    const bool ranked = IsRanked(context);
    m_markerView.width = context.Width();
    m_markerView.height = context.Height();
    m_markerView.racing = context.Race() && context.Race()->IsInRaceState();
    // Level unless the player's option is on and the scene has a camera controller manager, so a
    // tilt from an earlier frame can't linger.
    m_markerView.tilt = 0.0f;
    if (const auto options = HUDContext::PlayerOptions(); options && options->HorizonTilt.GetValue())
        if (const auto scene = context.Scene(); scene && scene->GetCameraControllerManager())
            m_markerView.tilt = scene->GetCameraControllerManager()->GetTiltRadians();
    // Passes a marker's report on to this object. The colour, rotation, strength and hold go by
    // reference, so the answer is filled in while the marker is still inside OnDraw.
    const CarMarker::BehindReport report = [this, &context](const Vectormath::Aos::Vector3& relative, zo::Color& colour,
                                                            float& rotation, float& strength, bool& hold) {
        OnBehindCarMarkerDrawn(context, relative, colour, rotation, strength, hold);
    };
    for (const auto& marker : m_carMarkers)
    {
        // Reset for every marker before the ranked filter, so one that is skipped below doesn't
        // keep its drawn state from an earlier frame.
        marker->ClearDrawn();
        marker->m_drawnAbove = false;
        // A locked marker keeps the ranking it was locked with; the others lose theirs here and
        // get one back only if they follow a current pick.
        if (!marker->m_locked)
            marker->m_rankingIndex = -1;
        if (!ranked)
        {
            marker->OnDraw(graphics, m_markerView, report);
            continue;
        }
        if (m_carAhead && marker->Follows(m_carAhead.get()))
        {
            if (!marker->m_locked)
                marker->m_rankingIndex = m_carAheadRanking;
            marker->OnDraw(graphics, m_markerView, report);
        }
        else if (m_carBehind && marker->Follows(m_carBehind.get()))
        {
            if (!marker->m_locked)
                marker->m_rankingIndex = m_carBehindRanking;
            marker->OnDraw(graphics, m_markerView, report);
        }
    }
}

void HUDMarkers::SetCameraView(const Vectormath::Aos::Matrix4& viewProjection,
                               const Vectormath::Aos::Matrix4& cameraWorld)
{
    m_markerView.viewProjection = viewProjection;
    m_markerView.cameraWorld = cameraWorld;
}

// A linear search by driver; the result is null when no marker follows it, so callers must check.
std::shared_ptr<CarMarker> HUDMarkers::FindMarker(const car::Driver* driver) const
{
    for (const auto& marker : m_carMarkers)
        if (marker->Follows(driver))
            return marker;
    return nullptr;
}

// Runs on three timers. The spin lasts 2000 ms; the delay holds the marker at full scale for the
// first 1000 ms, and when it ends UpdateSpikeGuideTiming starts the shrink to 0 over another 1000
// ms. Spin and shrink therefore end at about the same time.
void HUDMarkers::StartMarkerHitAnimation()
{
    Restart(m_spikeDropSpin, 0.0f, 1.0f, 2000);
    Restart(m_spikeDropDelay, 0.0f, 1.0f, 1000);
    Restart(m_spikeDropScale, 1.0f, 1.0f, 0);
    m_spikeDropRotation = 0.0f;
    m_spikeDropSpinning = true;
}

// ---- spike-strip guide ---------------------------------------------------------------------

void HUDMarkers::UpdateSpikeGuideTiming(HUDContext& context, const zo::Timestep& step)
{
    const float t = float(step.m_Milliseconds) * 0.001f;
    const bool g = ActiveSpikeStrip(context.LocalDriver()) != nullptr;
    // Acts only on the frame where the strip's state changes. Restarting the fade on every frame
    // would keep it from ever progressing.
    if (g != m_spikeGuideActive)
    {
        m_spikeGuideActive = g;
        // The guide appears at full alpha without a fade-in.
        if (g)
            Restart(m_spikeGuideAlpha, 1.0f, 1.0f, 0);
        else
        {
            // m_spikeGuideGreen still holds the verdict of the last Draw here. UpdateSpikeStripHUD
            // clears it only once the drop timers have finished, so it must be read before that.
            Restart(m_spikeGuideAlpha, 1.0f, 0.0f, 1000);
            // Released on target: the car behind gets the drop animation.
            if (m_spikeGuideGreen)
                StartMarkerHitAnimation();
        }
    }
    // Two turns a second while the drop animation spins the marker.
    if (m_spikeDropSpinning)
        m_spikeDropRotation -= 4.0f * HUDContext::kPi * t;
    // Replacing the finished delay with a fresh interpolator makes this a one-time trigger;
    // otherwise the shrink could be restarted on later frames.
    if (IsRunning(m_spikeDropDelay))
    {
        m_spikeDropDelay.AddTime(step.m_Milliseconds);
        if (m_spikeDropDelay.IsFinished())
        {
            Restart(m_spikeDropScale, 1.0f, 0.0f, 1000);
            m_spikeDropDelay = ::Interpolator<float>();
        }
    }
    // Advanced after the restarts above, so an animation begun in this update already receives
    // this step's time.
    m_spikeGuideAlpha.AddTime(step.m_Milliseconds);
    m_spikeDropSpin.AddTime(step.m_Milliseconds);
    m_spikeDropScale.AddTime(step.m_Milliseconds);
    // Aligned time belongs to a single activation; the next strip starts counting from 0.
    if (!g)
    {
        m_spikeGuideAccurateMs = 0.0f;
        m_spikeGuideCanDrop = false;
    }
    else if (std::fabs(m_spikeGuideOffset) <= 1.0f && m_behindMarkerDrawn)
        m_spikeGuideAccurateMs += float(step.m_Milliseconds);
}

void HUDMarkers::OnBehindCarMarkerDrawn(HUDContext& context, const Vectormath::Aos::Vector3& relative,
                                        zo::Color& colour, float& rotation, float& strength, bool& hold)
{
    // Set before UpdateSpikeStripHUD is called below, which would otherwise zero the offset just
    // measured.
    m_behindMarkerDrawn = true;
    // A fraction of the accurate extent, signed by side. If the tweak were 2, a car at x = 1 would
    // give 0.5 and count as aligned, while one at x = -3 would give -1.5 and restart the count.
    m_spikeGuideOffset = float(relative.getX()) / T().HUDSpikeStripAccurateExtentM;
    if (std::fabs(m_spikeGuideOffset) > 1.0f)
        m_spikeGuideAccurateMs = 0.0f; // the car left the accurate lane
    // Has to come before the colour is copied out, so that marker and guide show the same colour
    // in the same frame.
    UpdateSpikeStripHUD(context);
    colour = m_spikeGuideColour;
    rotation = m_spikeDropRotation;
    strength = m_spikeDropScale.GetValue();
    // Tells the marker to hold for as long as the spin runs.
    hold = IsRunning(m_spikeDropSpin);
}

// While the strip is armed, turns the aligned time into the colour and the drop decision. Once it
// is gone, waits for the hit animation to end and then restores the idle state.
void HUDMarkers::UpdateSpikeStripHUD(HUDContext& context)
{
    auto* data = zo::layout::LayoutData::GetInstance();
    // Losing sight of the car behind costs all the aligned time, so the green time must be earned
    // without a break.
    if (!m_behindMarkerDrawn)
    {
        m_spikeGuideOffset = 0.0f;
        m_spikeGuideAccurateMs = 0.0f;
    }
    if (m_spikeGuideActive)
    {
        const std::shared_ptr<car::Driver> local = context.LocalDriver();
        auto* manager = local ? powerups::PowerUpManager::Of(local->GetPowerUpManager()) : nullptr;
        auto* strip =
            manager ? dynamic_cast<powerups::SpikeStripPowerUp*>(manager->GetPowerUpUnsafe(powerups::PowerUpID(5)))
                    : nullptr;
        const float greenMs = float(T().HUDSpikeStripGreenTimeMS);
        const bool green = strip && m_spikeGuideAccurateMs > greenMs;
        // The automatic drop needs the tweak switched on, the green time plus a further wait, and
        // a minimum age of the strip. Clamping the tweak at 0 keeps a negative value from becoming
        // a huge unsigned number that the age could never exceed.
        m_spikeGuideCanDrop =
            strip && T().HUDSpikeStripDropsWhenGreen &&
            m_spikeGuideAccurateMs > greenMs + float(T().HUDSpikeStripDropsWhenGreenMS) &&
            strip->TimeSinceActivation() > uint32_t(std::max(0, int(T().HUDSpikeStripDoesntDropForMS)));
        m_spikeGuideColour = data->GetColorByID(green ? u"UI_GREEN" : u"UI_RED");
        m_spikeGuideGreen = green;
        if (strip)
        {
            // The drop is requested from the draw path, and again on each Draw for as long as the
            // conditions hold.
            if (m_spikeGuideCanDrop)
                strip->RequestDrop();
            // Flashes at shrinking intervals as the automatic deployment nears.
            const uint32_t maximum = strip->MaximumTimeUntilDeployment();
            // A maximum of 0 counts as all the time remaining, which avoids a division by zero.
            const float f =
                maximum > 0 ? std::min(float(strip->RemainingTimeUntilDeployment()) / float(maximum), 1.0f) : 1.0f;
            // Splits the remaining time into 64 steps. With a maximum of 6400 ms, 3350 ms left
            // gives 33 - 1 = 32, a power of two, so the colour is lightened; 3200 ms gives 31 and
            // it is not. The matches at 32, 16 and 8 draw closer together as time runs out.
            const uint32_t n = uint32_t(std::max(int(std::trunc(64.0f * f)) - 1, 0));
            if (n == zo::NextPowerOfTwo(n))
                m_spikeGuideColour = zo::Color::Interpolate(m_spikeGuideColour, zo::Color::WHITE, 0.5f);
        }
    }
    else
    {
        m_spikeGuideCanDrop = false;
        // Green, colour and rotation must survive until all three timers are done, because the
        // marker is still being styled with them during the animation.
        if (m_spikeDropSpin.IsFinished() && m_spikeDropDelay.IsFinished() && m_spikeDropScale.IsFinished())
        {
            m_spikeGuideGreen = false;
            m_spikeGuideColour = data->GetColorByID(u"UI_RED");
            m_spikeDropSpinning = false;
            m_spikeDropRotation = 0.0f;
            m_spikeDropSpin = ::Interpolator<float>();
            m_spikeDropDelay = ::Interpolator<float>();
        }
    }
}

void HUDMarkers::DrawSpikeStripHUD(HUDContext& context, zo::SpriteGraphics& graphics)
{
    auto* data = zo::layout::LayoutData::GetInstance();
    const std::shared_ptr<zo::layout::Layout> guide = data->GetLayout(u"HUD_SPIKE_STRIP");
    const std::shared_ptr<zo::layout::Layout> layout = HUDContext::Layout();
    if (!guide || !layout)
        return;
    guide->SetAlphaFactor(m_spikeGuideAlpha.GetValue());
    // Sets how far the guide moves per unit of offset. With the larger factor it reaches the end
    // of its travel at an offset of about 1.46, with the smaller one only at about 3.96.
    const float k = T().HUDSpikeStripStayInsideRegion ? 0.02183f : 0.0593f;
    // 0.0865 is the middle of the 0 to 0.173 travel, so an offset of 0 centres the guide. An
    // offset of 1 with the larger factor gives 0.1458.
    const float x = std::clamp(m_spikeGuideOffset * k + 0.0865f, 0.0f, 0.173f);
    if (const auto entity = guide->GetEntity(zo::String(u"SPIKE_STRIP_GUIDE")))
        entity->SetAnchorOffset(x, 0.0f);
    // Only the moving part depends on a car behind being shown; the frame stays for as long as the
    // guide is drawn.
    guide->SetEntityVisible(u"SPIKE_STRIP_GUIDE", m_behindMarkerDrawn);
    guide->SetColoredEntityColor(u"SPIKE_STRIP_GUIDE", m_spikeGuideColour);
    guide->SetColoredEntityColor(u"SPIKE_STRIP_FRAME", m_spikeGuideColour);
    const float w = context.Width(), h = context.Height();
    const zo::BaseRectangle<float> r = layout->GetEntityRect(u"HUD_SPIKE_STRIP", 0, 0, w, h);
    guide->Draw(graphics, context.texturePack, r.x, r.y, w, h, 255);
}

} // namespace layers
} // namespace velmor
