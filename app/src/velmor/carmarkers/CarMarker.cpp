/*
 * Chooses between two placements for one opponent's marker each frame, standing over the car or
 * sitting on the bottom edge of the screen, and draws the result. OnDraw returns early unless
 * IsShown agrees, then uses the car's offset in camera space to pick the placement. The edge path
 * asks the HUD callback for colour, spin, strength and a hold flag; a hold freezes the rectangle
 * across draws until a later callback drops it. Both paths end in shared code that records what
 * was drawn and adds the ranking digit. An early return leaves m_drawn unchanged, so WasDrawn
 * describes one pass only if ClearDrawn came first.
 */
#include "velmor/carmarkers/CarMarker.h"

#include "velmor/car/Driver.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/debug/DebugOptions.h"
#include "velmor/debug/Tweaks.h"
#include "zo/SpriteGraphics.h"
#include "zo/TexturePack.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/layout/LayoutData.h"
#include "zo/math/MathFunctions.h"

#include <algorithm>
#include <cmath>

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Point3;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

namespace velmor {
namespace carmarkers {

namespace {

// A null pack gives a null image instead of failing; OnDraw tests each image before it draws it.
std::shared_ptr<zo::TextureImage> Image(const std::shared_ptr<zo::TexturePack>& pack, const zo::String& name)
{
    return pack ? pack->GetImage(name) : nullptr;
}

} // namespace

// With no images, a car ahead draws nothing, while a car behind still reaches the callback and
// records an empty rectangle.
CarMarker::CarMarker(const std::shared_ptr<car::Driver>& driver) : m_driver(driver) {}

CarMarker::CarMarker(const std::shared_ptr<car::Driver>& driver, const char16_t* markerImage, const char16_t* behindImage,
                     const std::shared_ptr<zo::TexturePack>& pack)
    : m_driver(driver)
{
    m_markerImage = Image(pack, markerImage);
    m_behindImage = Image(pack, behindImage);
    for (int i = 0; i < 4; ++i)
        m_rankingImages[i] = Image(pack, zo::StringFromCString(("hud/hud_car_marker_number" + std::to_string(i + 1) + ".tif").c_str()));
}

void CarMarker::OnUpdate(const zo::Timestep&) {}

bool CarMarker::IsShown(const MarkerView& view) const
{
    // With no developer options instance the marker is allowed; only an existing instance with the
    // switch off hides it.
    const debug::DebugOptions* developer = debug::DebugOptions::GetInstance();
    if (developer && !developer->HUDCarMarkers)
        return false;
    const std::shared_ptr<car::Driver> driver = m_driver.lock();
    if (!driver || !driver->GetVehicleActor() || !view.racing)
        return false;
    const auto& actor = driver->GetVehicleActor();
    // Only the actor and its direct parent are tested, so a disabled ancestor further up does not
    // hide the marker here.
    if (!actor->IsEnabled() || (actor->GetParent() && !actor->GetParent()->IsEnabled()))
        return false;
    // A wrecked car has no marker.
    korvstl::vector<zo::componentsold::component_ptr<car::HealthComponent>> health;
    actor->GetComponents<car::HealthComponent>(health);
    // A car without a health component counts as intact. With several, the first one found
    // decides.
    return health.empty() || health.front()->GetHealth() > 0.0f;
}

void CarMarker::OnDraw(zo::SpriteGraphics& graphics, const MarkerView& view, const BehindReport& behind)
{
    // Stored before the visibility test, so the reported tilt follows the view even on frames that
    // draw nothing.
    m_tilt = view.tilt;
    if (!IsShown(view))
        return;
    const std::shared_ptr<car::Driver> driver = m_driver.lock();
    auto* transform = driver->GetVehicleActor()->GetTransformComponent();
    if (!transform)
        return;
    m_drawnAbove = false;
    const Vector3 p = transform->GetWorldPosition();
    const Vector3 c = view.cameraWorld.getTranslation();
    const Vector3 d = p - c;
    const float d2 = float(Vectormath::Aos::lengthSqr(d));
    // The car in camera space; the camera looks along -z.
    const Vector4 l4 = Vectormath::Aos::inverse(view.cameraWorld) * Vector4(d, 0.0f);
    // The offset already starts at the camera, hence the w of 0 above: the inverse then only
    // rotates it. A w of 1 would subtract the camera's position a second time.
    const Vector3 l(l4.getX(), l4.getY(), l4.getZ());
    const float front = T().HUDCarMarkerVisibleDistanceFront;
    const float back = T().HUDCarMarkerVisibleDistanceBehind;
    const float fadeOut = T().HUDCarMarkerDistanceFactorFadeOut;

    zo::Color colour = zo::layout::LayoutData::GetInstance()->GetColorByID(u"UI_RED");
    const bool held = m_locked;
    bool above = false, atEdge = false;
    // A held marker skips the range and direction tests, so it stays at the edge even if the car
    // has moved ahead or out of range.
    if (held)
        atEdge = true;
    else if (d2 <= front * front && float(l.getZ()) < 0.0f)
        above = true;
    else if (d2 <= back * back && float(l.getZ()) >= 0.0f)
        atEdge = true;
    if (!above && !atEdge)
        return;

    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    Vector3 a(0.0f);
    float rotation = 0.0f;
    graphics.PushAppearance();
    graphics.SetBlending(64);
    if (above)
    {
        const float offset = T().HUDCarMarkerHeightOffset;
        // The lower point becomes the marker's foot; its distance on screen to the upper point
        // sets the image's size.
        a = zo::math::worldToScreen(Point3(p + Vector3(0.0f, offset, 0.0f)), view.width, view.height, view.viewProjection);
        const Vector3 b = zo::math::worldToScreen(Point3(p + Vector3(0.0f, offset + T().HUDCarMarkerHeightDimension, 0.0f)),
                                                  view.width, view.height, view.viewProjection);
        // Only the foot has to be on screen; the image may overhang. Written as a negation, the
        // test also turns away NaN coordinates.
        if (!(a.getX() >= 0.0f && a.getX() < view.width && a.getY() >= 0.0f && a.getY() < view.height) || !m_markerImage)
        {
            // Balances the PushAppearance above, which this early return would otherwise leave on
            // the stack.
            graphics.PopAppearance();
            return;
        }
        // This is a ratio of squares: half the visible distance gives 0.25. With a fade-out factor
        // of 0.7, an r of 0.8 gives (0.9 - 0.8) / 0.2 = 0.5, an alpha of 127.
        const float r = std::clamp(d2 / (front * front), 0.0f, 1.0f);
        // Fades out over a fifth of the squared range beyond the fade-out factor.
        if (r > fadeOut)
            colour.a = uint8_t(255.0f * std::clamp((fadeOut + 0.2f - r) / 0.2f, 0.0f, 1.0f));
        const float w = float(m_markerImage->width), h = float(m_markerImage->height);
        // Points 32 pixels apart under a 64 pixel image give 0.5, before the limits. An image of
        // no height takes 1 instead of dividing by zero.
        m_scale = std::clamp(h > 0.0f ? (a.getY() - b.getY()) / h : 1.0f, float(T().HUDCarMarkerMinScale),
                             float(T().HUDCarMarkerMaxScale));
        m_drawnAbove = true;
        left = a.getX() - w * 0.5f * m_scale;
        top = a.getY() - h * m_scale;
        right = a.getX() + w * 0.5f * m_scale;
        bottom = a.getY();
        graphics.Push();
        // Turning about the foot keeps it on the car while the image leans with the horizon.
        if (view.tilt != 0.0f)
            graphics.RotateAlongPoint(-view.tilt, a.getX(), a.getY(), 0.0f);
        graphics.SetColor(colour);
        graphics.DrawImage(m_markerImage, left, top, right, bottom);
        graphics.Pop();
        m_screenTop[0] = b.getX();
        m_screenTop[1] = top;
    }
    else
    {
        bool hold = false;
        // Asked on held draws too, since only its answer can prolong a hold. With an empty
        // callback, hold stays false and a locked marker is released after one more draw.
        if (behind)
            behind(l, colour, rotation, m_lockedStrength, hold);
        if (held)
        {
            left = m_lockedRect[0];
            top = m_lockedRect[1];
            right = m_lockedRect[2];
            bottom = m_lockedRect[3];
            colour.a = uint8_t(std::clamp(m_lockedStrength, 0.0f, 1.0f) * 255.0f);
            if (!hold)
                m_locked = false; // released after this draw
        }
        else
        {
            const float w = m_behindImage ? float(m_behindImage->width) : 0.0f;
            const float h = m_behindImage ? float(m_behindImage->height) : 0.0f;
            const float x = float(l.getX()) * 10.0f + view.width * 0.5f;
            // Both sides clamp together, so the width stays w. On a 1280 pixel screen with a 100
            // pixel image, x = -50 gives 0 to 100 and x = 1400 gives 1179 to 1279.
            left = x - w * 0.5f < 0.0f ? 0.0f : std::min(x - w * 0.5f, view.width - w - 1.0f);
            right = x + w * 0.5f < w ? w : std::min(x + w * 0.5f, view.width - 1.0f);
            top = view.height - h - 1.0f;
            bottom = view.height - 1.0f;
            // The first held draw keeps the callback's alpha; the strength takes over from the
            // next draw.
            if (hold)
            {
                m_lockedRect[0] = left;
                m_lockedRect[1] = top;
                m_lockedRect[2] = right;
                m_lockedRect[3] = bottom;
                m_locked = true;
            }
            else
            {
                const float r = d2 / (back * back);
                // Falls linearly to zero at full range and replaces the callback's alpha: a factor
                // of 0.6 and an r of 0.8 give 127. The test against 1 keeps the divisor above
                // zero.
                if (r > fadeOut && fadeOut < 1.0f)
                    colour.a = uint8_t(255.0f * std::clamp((1.0f - r) / (1.0f - fadeOut), 0.0f, 1.0f));
            }
        }
        if (m_behindImage)
        {
            graphics.Push();
            if (rotation != 0.0f)
                graphics.RotateAlongPoint(rotation, (left + right) * 0.5f, (top + bottom) * 0.5f, 0.0f);
            graphics.SetColor(colour);
            graphics.DrawImage(m_behindImage, left, top, right, bottom);
            graphics.Pop();
        }
    }
    graphics.PopAppearance();
    m_drawn = true;
    m_drawnRect[0] = left;
    m_drawnRect[1] = top;
    m_drawnRect[2] = right;
    m_drawnRect[3] = bottom;
    m_drawnColour = colour;

    if (m_rankingIndex >= 0 && m_rankingIndex <= 3 && m_rankingImages[m_rankingIndex])
    {
        // The digit sits over the marker, as tall as it, Ranking Offset (scaled) above it.
        const float lift = T().HUDCarMarkerRankingOffset * m_scale;
        // At the edge, m_scale is still that of the last draw above the car, or 1 before any, so
        // the lift above follows it.
        const float height = bottom - top;
        graphics.PushAppearance();
        graphics.SetBlending(64);
        graphics.Push();
        // Uses the marker's own pivot, so digit and image lean as one. The spin of an edge marker
        // is not applied to the digit.
        if (m_drawnAbove && view.tilt != 0.0f)
            graphics.RotateAlongPoint(-view.tilt, a.getX(), a.getY(), 0.0f);
        graphics.SetColor(colour);
        graphics.DrawImage(m_rankingImages[m_rankingIndex], left, top - lift - height, right, top - lift);
        graphics.Pop();
        graphics.PopAppearance();
    }
}

} // namespace carmarkers
} // namespace velmor
