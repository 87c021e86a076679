/*
 * Draws a round map of the track, the cars and the event's lines and rings into the HUD, turned
 * with the camera. Create reads the disc's place from the layout, samples the road and builds the
 * icons. OnUpdate follows the player and camera, picks the zoom and lets icons choose between map
 * and rim arrow. RenderMinimapTexture caches the map in an off-screen texture, and OnDraw shows
 * that texture or, without one, draws the same map directly. World positions reach the screen
 * through MapPoint, so the centre, yaw and view height of the last update are shared by all of
 * this.
 */
#include "velmor/minimap/Minimap.h"

#include "general/rendering/RenderToImage.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/render/OpenGLESRenderer.h"
#include "microedition/render/Renderer.h"
#include "zo/ClipRegion.h"
#include "zo/Orientation.h"

#include "velmor/cameras/CameraControllerManager.h"
#include "velmor/car/Driver.h"
#include "velmor/car/HealthComponent.h"
#include "velmor/car/RaycastDriver.h"
#include "velmor/debug/Tweaks.h"
#include "velmor/event/CheckpointRaceComponent.h"
#include "velmor/event/InterceptorComponent.h"
#include "velmor/event/QuorvaneComponent.h"
#include "velmor/event/RaceComponent.h"
#include "velmor/event/RoadRaceComponent.h"
#include "velmor/event/SpeedTrapComponent.h"
#include "velmor/layers/Log.h"
#include "velmor/layers/VLMScene.h"
#include "velmor/track/TrackComponent.h"
#include "velmor/track/TrackPieceComponent.h"
#include "velmor/track/TrackSplineComponent.h"
#include "zo/SpriteGraphics.h"
#include "zo/TexturePack.h"
#include "zo/Timer.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/transforms/TransformComponent.h"
#include "zo/layout/Layout.h"
#include "zo/layout/LayoutData.h"
#include "zo/log/LogBuffer.h"

#include <algorithm>
#include <cmath>

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

namespace velmor {
namespace minimap {

namespace {

// The car's transform, or null.
zo::componentsold::transforms::TransformComponent* CarTransform(const std::shared_ptr<car::Driver>& driver)
{
    // Null covers both a missing driver and a driver without a vehicle, so callers have a single
    // case to test.
    if (!driver || !driver->GetVehicleActor())
        return nullptr;
    return driver->GetVehicleActor()->GetTransformComponent();
}

std::shared_ptr<zo::TextureImage> Image(const std::shared_ptr<zo::TexturePack>& pack, const char16_t* name)
{
    // A null pack counts as a missing image. Neither stops the map by itself: icons and rim arrows
    // test their image before drawing, and only the disc's image decides whether Create succeeds.
    std::shared_ptr<zo::TextureImage> image = pack ? pack->GetImage(name) : nullptr;
    if (!image && layers::warn.enabled)
        layers::warn.stream << "minimap: no image \"" << zo::StringToStdString(name)
                            << "\" in the in-game pack; what shows it is skipped\n";
    return image;
}

uint8_t AlphaByte(float factor)
{
    // The clamp comes before the cast because converting a float outside the byte's range is
    // undefined. 0.5 gives 127, 1.2 gives 255 and -0.1 gives 0.
    return factor < 0.0f ? 0 : uint8_t(std::min(factor, 1.0f) * 255.0f);
}

} // namespace

// ---- icons --------------------------------------------------------------------------------

MinimapIcon::MinimapIcon(MinimapIconType type, zo::Color colour, int layer, bool hasIndicator)
    : m_type(type), m_colour(colour), m_layer(layer), m_hasIndicator(hasIndicator), m_indicatorVisible(hasIndicator)
{
    // With start and target equal, the pulse yields one steady colour; only the two ring types get
    // different ends below.
    m_pulse.mStart = m_pulse.mTarget = colour;
    if (type == MinimapIconType::CopRing || type == MinimapIconType::RoadblockRing)
    {
        // Red at once, blue a quarter second later, red again at half a second, over and over.
        m_pulse.mStart = zo::Color::BLUE;
        m_pulse.mTarget = zo::Color::RED;
        m_pulse.mDuration = 500;
        m_pulse.mType = ::InterpolationType::CosineDipRepeat;
    }
}

void MinimapIcon::Place(const Vector3& position, const Vector3& direction)
{
    m_position = position;
    // Yaw is measured from +Z towards +X: a direction of (0, 0, 1) gives 0 and (1, 0, 0) gives a
    // quarter turn. GetYaw and the map's own yaw use the same convention, which is what lets the
    // drawing code subtract one from the other. The height part of the direction is ignored.
    m_fixedYaw = std::atan2(float(direction.getX()), float(direction.getZ()));
    m_hasFixedYaw = true;
}

float MinimapIcon::GetHalfSize() const
{
    // The result is half the icon's side in world units; DrawMap multiplies it by pixels per unit.
    // A ring therefore covers its real gameplay radius at any zoom: with a 200 pixel disc and a
    // view height of 100, a distance of 20 becomes a 40 pixel half size. The tweaks are read on
    // every call, so a changed value takes effect at the next draw.
    switch (m_type)
    {
    case MinimapIconType::CopRing: return T().InterceptorWinDistance;
    case MinimapIconType::RoadblockRing: return T().PowerUpsRoadblockRadius;
    case MinimapIconType::Player: return 1.5f * T().MinimapIconScale;
    default: return T().MinimapIconScale;
    }
}

Vector3 MinimapIcon::GetWorldPosition() const
{
    // A followed car supplies its live position. The stored one serves placed icons, and also a
    // followed icon whose driver or vehicle has gone.
    if (auto* transform = CarTransform(m_driver.lock()))
        return transform->GetWorldPosition();
    return m_position;
}

float MinimapIcon::GetYaw() const
{
    // A placed icon's direction takes precedence over any car. Without either the yaw is 0, which
    // means facing +Z.
    if (m_hasFixedYaw)
        return m_fixedYaw;
    if (auto* transform = CarTransform(m_driver.lock()))
    {
        const Vector3 z = transform->GetWorldTransform().getCol2().getXYZ();
        return std::atan2(float(z.getX()), float(z.getZ()));
    }
    return 0.0f;
}

bool MinimapIcon::IsDead() const
{
    // Icons without a car, and cars without a health component, count as alive. Only a first
    // health component at zero or below makes a wreck, which turns the icon the disc's colour and
    // keeps it from getting a rim arrow.
    const std::shared_ptr<car::Driver> driver = m_driver.lock();
    if (!driver || !driver->GetVehicleActor())
        return false;
    korvstl::vector<zo::componentsold::component_ptr<car::HealthComponent>> health;
    driver->GetVehicleActor()->GetComponents<car::HealthComponent>(health);
    return !health.empty() && health.front()->GetHealth() <= 0.0f;
}

void MinimapIcon::SetEnabled(bool enabled)
{
    // Enabling shows the icon on the map but leaves the rim arrow as it was; ApplyReach decides on
    // that afterwards. Disabling clears both, so nothing of the icon is drawn.
    m_enabled = enabled;
    m_meshVisible = enabled;
    if (!enabled)
        m_indicatorVisible = false;
}

void MinimapIcon::OnUpdate(const zo::Timestep& step)
{
    // Only rings advance their pulse, and they do so before the enabled test, so the colour keeps
    // its rhythm even while the icon is hidden.
    if (m_type == MinimapIconType::CopRing || m_type == MinimapIconType::RoadblockRing)
        m_pulse.AddTime(step.m_Milliseconds);
    // A followed car shows while its actor takes part (a disabled layer comes back this way).
    if (const std::shared_ptr<car::Driver> driver = m_driver.lock(); driver && driver->GetVehicleActor())
        SetEnabled(driver->GetVehicleActor()->IsEnabled());
    // This has to come after the car's SetEnabled above, which makes the icon visible on the map
    // again each frame. In the other order an opponent out of reach would be put back on the map.
    if (m_enabled)
        ApplyReach();
    if (m_type == MinimapIconType::CheckLine)
        SetEnabled(true); // a check line shows whatever switched it off
}

void MinimapIcon::ApplyReach()
{
    // Reach is the distance at which the zoom in UpdateView hits its maximum. With a maximum view
    // height of 200 and a check scale of 2.5 it is 80 units: a car at 80 still fits, one clearly
    // beyond it leaves the map and gets an arrow instead, unless it is a wreck. Between the two
    // limits neither branch runs and the flags stay as they came in, which keeps a car at the edge
    // from flickering between the two.
    const float reach = T().MinimapMaxFovy / T().MinimapDistanceCheckScale;
    if (m_distanceSquared > reach * reach + 0.25f * T().MinimapIconScale)
    {
        m_meshVisible = false;
        if (m_hasIndicator)
            m_indicatorVisible = !IsDead();
    }
    else if (m_distanceSquared <= reach * reach)
    {
        m_meshVisible = true;
        m_indicatorVisible = false;
    }
}

// ---- map ----------------------------------------------------------------------------------

Minimap::Minimap(const std::shared_ptr<layers::VLMScene>& scene)
    : m_scene(scene), m_viewHeight(T().MinimapMinFovy)
{
    // Without a scene m_cameras stays unset and OnUpdate returns early. The view height already
    // starts at its minimum, so that drawing before the first update has a value to divide by.
    if (scene)
        m_cameras = scene->GetCameraControllerManager();
}

Minimap::~Minimap() = default;

bool Minimap::Create(const RaceHandle& race, const std::shared_ptr<zo::TexturePack>& pack, int width, int height)
{
    auto* data = zo::layout::LayoutData::GetInstance();
    const std::shared_ptr<zo::layout::Layout> layout = data->GetLayout(u"HUD_MINIMAP");
    if (!layout)
    {
        if (layers::warn.enabled)
            layers::warn.stream << "minimap: no layout \"HUD_MINIMAP\"; no minimap\n";
        return false;
    }
    // Two helper points define the disc: its middle and a point on its rim. With the centre at
    // (100, 100) and the edge at (160, 180) the distance is 100, so the diameter is 200.
    const zo::layout::Point centre = layout->GetHelperPointPosition(u"HUD_MINIMAP_CENTRE", 0, 0, width, height);
    const zo::layout::Point edge = layout->GetHelperPointPosition(u"HUD_MINIMAP_EDGE", 0, 0, width, height);
    m_centreX = centre.x;
    m_centreY = centre.y;
    m_diameter = 2.0f * std::hypot(edge.x - centre.x, edge.y - centre.y);
    m_discColour = data->GetColorByID(u"HUD_GREY2");
    // The ribbons are the HUD's light grey lifted half-way to white: the disc lets the sky show
    // through, and over a bright day sky it comes out as light as the plain grey, which then
    // left the road itself invisible.
    m_trackColour = data->GetColorByID(u"HUD_GREY1");
    m_trackColour.r = uint8_t((m_trackColour.r + 255) / 2);
    m_trackColour.g = uint8_t((m_trackColour.g + 255) / 2);
    m_trackColour.b = uint8_t((m_trackColour.b + 255) / 2);

    m_discImage = Image(pack, u"hud/minimap_mask.tif");
    m_iconImage = Image(pack, u"hud/minimap_icon.tif");
    m_playerImage = Image(pack, u"hud/minimap_arrow.tif");
    m_arrowImage = Image(pack, u"hud/minimap_arrow_follow.tif");
    m_lineImage = Image(pack, u"hud/minimap_checkpoint.tif");
    m_ringImage = Image(pack, u"hud/minimap_ring.tif");

    const std::shared_ptr<layers::VLMScene> scene = m_scene.lock();
    BuildTrack(scene);
    if (race)
    {
        const car::Driver* player = scene && scene->GetPlayer() ? scene->GetPlayer().get() : nullptr;
        for (const std::shared_ptr<car::Driver>& driver : race->GetDrivers())
        {
            // The scene's player is matched by pointer. Only when the scene has none does the
            // race's local driver take the role, so the map still gets an arrow for the player.
            const bool isPlayer = driver.get() == player || (!player && driver == race->GetLocalDriver());
            zo::Color colour = data->GetColorByID(u"UI_RED");
            // Drivers that are not players stay red. Players are coloured by their side, and a
            // player driver that is not a RaycastDriver gets the racer colour.
            if (driver->IsPlayer() || isPlayer)
            {
                const auto* raycast = dynamic_cast<const car::RaycastDriver*>(driver.get());
                colour = data->GetColorByID(raycast && raycast->IsPoliceCar() ? u"COP_BLUE" : u"RACER_ORANGE");
            }
            // The player's icon sits on layer 3 under the opponents on layer 4, and has no rim
            // arrow because the map is centred on that car.
            auto icon = std::make_shared<MinimapIcon>(isPlayer ? MinimapIconType::Player : MinimapIconType::Opponent,
                                                      colour, isPlayer ? 3 : 4, !isPlayer);
            icon->Follow(driver);
            m_icons.push_back(icon);
        }
    }
    AddEventIcons(race);
    // Success depends on the disc's image alone. While m_created is false, OnDraw and
    // RenderMinimapTexture do nothing.
    m_created = m_discImage != nullptr;
    return m_created;
}

// A null race is allowed: every dynamic_cast below then gives null and no icon is added. The casts
// also guard the direct use of race, which is reached only once one of them has succeeded.
void Minimap::AddEventIcons(const RaceHandle& race)
{
    const auto line = [this](const track::TrackSplinePointInfo& point, zo::Color colour, int layer) {
        auto icon = std::make_shared<MinimapIcon>(MinimapIconType::CheckLine, colour, layer, false);
        icon->Place(point.splinePosition, point.tangent);
        m_icons.push_back(icon);
    };
    const auto ring = [this](const std::shared_ptr<car::Driver>& cop) {
        if (!cop)
            return;
        auto icon = std::make_shared<MinimapIcon>(MinimapIconType::CopRing, zo::Color::BLUE, 1, false);
        icon->Follow(cop);
        m_icons.push_back(icon);
    };
    auto* data = zo::layout::LayoutData::GetInstance();
    if (auto* checkpoints = dynamic_cast<event::CheckpointRaceComponent*>(race.get()))
    {
        // The start, every checkpoint, the last one the finish: white at the ends, green between.
        const int n = checkpoints->GetNumCheckpoints();
        // The loop runs to n inclusive and draws n + 1 lines. With three checkpoints, i = 0 is the
        // start and i = 1 to 3 are checkpoints 0 to 2, of which the last is white. With none, only
        // the start line remains.
        for (int i = 0; i <= n; ++i)
            line(i == 0 ? checkpoints->GetStartLinePoint() : checkpoints->GetCheckpointSplinePointInfo(i - 1),
                 i == 0 || i == n ? zo::Color::WHITE : data->GetColorByID(u"UI_GREEN"), 4);
        if (auto* speedTrap = dynamic_cast<event::SpeedTrapComponent*>(race.get()))
            ring(speedTrap->GetCop());
    }
    else if (auto* road = dynamic_cast<event::RoadRaceComponent*>(race.get()))
    {
        line(road->GetStartLineInfo(), zo::Color::YELLOW, 2);
        line(road->GetFinishLineInfo(), zo::Color::YELLOW, 2);
    }
    // This test and the next stand outside the chain above, so a race can get its lines and a
    // cop's ring as well.
    if (auto* interceptor = dynamic_cast<event::InterceptorComponent*>(race.get()); interceptor && !race->IsInTutorial())
        ring(interceptor->GetCop());
    if (auto* quorvane = dynamic_cast<event::QuorvaneComponent*>(race.get()))
        ring(quorvane->GetCop());
}

void Minimap::BuildTrack(const std::shared_ptr<layers::VLMScene>& scene)
{
    // Points are stored in pairs, one pair per segment, and DrawTrack reads them two at a time.
    // Repeating each joint costs memory but lets separate splines share one list without a line
    // being drawn between them.
    m_trackPoints.clear();
    if (!scene || !scene->GetTrackComponent())
        return;
    // Every seventh node of every spline and always its last: the map needs the road's shape,
    // not its detail.
    for (const auto& piece : scene->GetTrackComponent()->GetTrackPieces())
    {
        if (!piece)
            continue;
        for (const auto& spline : piece->GetSplines())
        {
            if (!spline)
                continue;
            const auto& nodes = spline->GetNodes();
            if (nodes.empty())
                continue;
            Vector3 previous = nodes[0].node->Position;
            for (size_t i = 0; i + 1 < nodes.size();)
            {
                // Steps of seven are cut short at the last node, which also ends the loop. Ten
                // nodes visit 0, 7 and 9 and give the segments 0-7 and 7-9. A spline with a single
                // node adds nothing.
                i = i + 7 < nodes.size() ? i + 7 : nodes.size() - 1;
                const Vector3 p = nodes[i].node->Position;
                m_trackPoints.push_back(previous);
                m_trackPoints.push_back(p);
                previous = p;
            }
        }
    }
}

void Minimap::OnUpdate(const zo::Timestep& step)
{
    // The scene is held weakly and may be gone by now. Without it, the cameras or the player's
    // car, the view and the icons keep their last state.
    const std::shared_ptr<layers::VLMScene> scene = m_scene.lock();
    if (!scene || !m_cameras || !scene->GetPlayer())
        return;
    auto* transform = CarTransform(scene->GetPlayer());
    if (!transform)
        return;
    UpdateView(m_cameras->GetCameraWorldTransform(), transform->GetWorldPosition(), step);
}

void Minimap::UpdateView(const Matrix4& cameraWorld, const Vector3& centre, const zo::Timestep& step)
{
    const Vector3 z = cameraWorld.getCol2().getXYZ();
    m_yaw = std::atan2(float(z.getX()), float(z.getZ()));
    // The map is flat, so height is dropped here; MapPoint and the distances below work on x and z
    // alone.
    m_centre = Vector3(centre.getX(), 0.0f, centre.getZ());

    float largest = 0.0f;
    for (const std::shared_ptr<MinimapIcon>& icon : m_icons)
    {
        // Only opponents drive the zoom. The squared distance must be set before the icon's own
        // OnUpdate, because ApplyReach reads it there.
        if (icon->GetType() == MinimapIconType::Opponent)
        {
            const Vector3 p = icon->GetWorldPosition();
            const float dx = float(p.getX()) - float(m_centre.getX());
            const float dz = float(p.getZ()) - float(m_centre.getZ());
            icon->m_distanceSquared = dx * dx + dz * dz;
            largest = std::max(largest, icon->m_distanceSquared);
        }
        icon->OnUpdate(step);
    }
    // The view widens so that the farthest opponent still fits. The floor of 900 is a squared
    // distance, so anything nearer than 30 units counts as 30. With a check scale of 2.5, an
    // opponent at 50 units asks for a height of 125, which is then held between the two tweaked
    // limits. The minimum has to be above zero, as the drawing code divides by this height.
    m_viewHeight = std::clamp(std::sqrt(std::max(largest, 900.0f)) * T().MinimapDistanceCheckScale,
                              float(T().MinimapMinFovy), float(T().MinimapMaxFovy));

    // The countdown is in seconds while the step is in milliseconds: at 16 ms a frame, two seconds
    // last about 125 updates. It runs after the icons' updates, so icons it switches back on are
    // first updated again in the next frame.
    if (m_layerDisableActive == 1 && m_layerDisableTime > 0.0f)
    {
        m_layerDisableTime -= float(step.m_Milliseconds) * 0.001f;
        if (m_layerDisableTime <= 0.0f)
        {
            m_layerDisableActive = 0;
            m_layerDisableTime = 0.0f;
            for (const auto& icon : m_icons)
                if (icon->GetLayer() == m_disabledLayer)
                    icon->SetEnabled(true);
        }
    }
}

void Minimap::DisableLayer(int layer, float seconds)
{
    // One layer is remembered at a time, and a new call replaces both the layer and the time left.
    // A time of zero or less never enters the countdown in UpdateView. Followed cars and check
    // lines set their own state in OnUpdate, so for them the switch-off lasts only until then.
    m_layerDisableActive = 1;
    m_layerDisableTime = seconds;
    m_disabledLayer = layer;
    for (const auto& icon : m_icons)
        if (icon->GetLayer() == layer)
            icon->SetEnabled(false);
}

Vector3 Minimap::MapPoint(const Vector3& world) const
{
    // The map looks down with the race camera's heading up: up is the camera's viewing
    // direction (against its +Z axis), right its +X axis; the view height spans the disc.
    const float dx = float(world.getX()) - float(m_centre.getX());
    const float dz = float(world.getZ()) - float(m_centre.getZ());
    // With a yaw of 0 the camera looks along -Z. A point 10 units that way has dz = -10, so
    // forward is 10; at two pixels per unit it lands 20 pixels above the centre, since screen y
    // grows downwards. A point 10 units along +X lands 20 pixels to the right.
    const float s = std::sin(m_yaw), c = std::cos(m_yaw);
    const float right = c * dx - s * dz;
    const float forward = -(s * dx + c * dz);
    const float scale = m_diameter / m_viewHeight;
    return Vector3(m_centreX + right * scale, m_centreY - forward * scale, 0.0f);
}

void Minimap::RimArrow(const MinimapIcon& icon, float& x, float& y, float& angle) const
{
    const Vector3 m = MapPoint(icon.GetWorldPosition());
    float dx = float(m.getX()) - m_centreX;
    float dy = float(m.getY()) - m_centreY;
    const float length = std::hypot(dx, dy);
    if (length > 0.0f)
    {
        dx /= length;
        dy /= length;
    }
    else
    {
        dy = -1.0f; // on the centre: straight up
    }
    // Zero means straight up on the screen, and a target directly to the right gives minus a
    // quarter turn. The direction comes from MapPoint, so it already includes the map's rotation.
    angle = std::atan2(-dx, -dy);
    // The distance from the centre comes from the tweaks and not from the view height, so arrows
    // keep their ring while the map zooms.
    const float distance = T().MinimapIndicatorIconDistance * 1.4f;
    x = m_centreX + dx * distance;
    y = m_centreY + dy * distance;
}

void Minimap::DrawDisc(zo::SpriteGraphics& graphics, float x0, float y0, float x1, float y1, uint8_t alpha)
{
    zo::Color colour = m_discColour;
    // The disc has three quarters of the map's opacity: 255 becomes 191. The product is computed
    // as an int, so it cannot overflow the byte before the division.
    colour.a = uint8_t(alpha * 3 / 4);
    graphics.SetColor(colour);
    graphics.DrawImage(m_discImage, x0, y0, x1, y1);
}

void Minimap::DrawTrack(zo::SpriteGraphics& graphics, uint8_t alpha)
{
    zo::Color colour = m_trackColour;
    colour.a = alpha;
    graphics.SetColor(colour);
    const float r2 = (m_diameter * 0.5f) * (m_diameter * 0.5f);
    for (size_t i = 0; i + 1 < m_trackPoints.size(); i += 2)
    {
        const Vector3 a = MapPoint(m_trackPoints[i]);
        const Vector3 b = MapPoint(m_trackPoints[i + 1]);
        const auto inside = [&](const Vector3& p) {
            const float dx = float(p.getX()) - m_centreX, dy = float(p.getY()) - m_centreY;
            return dx * dx + dy * dy <= r2;
        };
        // A segment is drawn whole or not at all. As a circle is convex, a line with both ends
        // inside stays inside, which matters when the map goes straight to the HUD, where no clip
        // region is set.
        if (inside(a) && inside(b))
            graphics.DrawLine(a.getX(), a.getY(), b.getX(), b.getY());
    }
}

void Minimap::DrawMap(zo::SpriteGraphics& graphics, uint8_t alpha, int discBlending)
{
    const float r = m_diameter * 0.5f;
    graphics.PushAppearance();
    // The disc's blending is confined by this push and pop; the track and icons use whatever the
    // caller has set.
    graphics.SetBlending(discBlending);
    DrawDisc(graphics, m_centreX - r, m_centreY - r, m_centreX + r, m_centreY + r, alpha);
    graphics.PopAppearance();
    DrawTrack(graphics, alpha);
    const float scale = m_diameter / m_viewHeight;
    // Higher layers over lower ones: rings, the event's lines, the player, the others.
    for (int layer = 0; layer <= 4; ++layer)
        for (const std::shared_ptr<MinimapIcon>& icon : m_icons)
        {
            if (icon->GetLayer() != layer || !icon->IsOnMap())
                continue;
            const MinimapIconType type = icon->GetType();
            const std::shared_ptr<zo::TextureImage>& image = type == MinimapIconType::Player      ? m_playerImage
                                                             : type == MinimapIconType::CheckLine ? m_lineImage
                                                             : type == MinimapIconType::CopRing   ? m_ringImage
                                                                                                  : m_iconImage;
            if (!image)
                continue;
            // A wreck takes the disc's colour. The alpha is then overwritten for either choice, so
            // that icons fade together with the rest of the map.
            zo::Color colour = icon->IsDead() ? m_discColour : icon->GetColour();
            colour.a = alpha;
            const Vector3 m = MapPoint(icon->GetWorldPosition());
            const float half = icon->GetHalfSize() * scale;
            graphics.Push();
            graphics.SetColor(colour);
            // Moving first and turning second makes the image rotate about its own middle, as it
            // is drawn from -half to half around the new origin.
            graphics.Translate(m.getX(), m.getY(), 0.0f);
            // The heading against the map's: a car's arrow points where it drives, a check
            // line lies across the road.
            graphics.Rotate(icon->GetYaw() - m_yaw);
            graphics.DrawImage(image, -half, -half, half, half);
            graphics.Pop();
        }
}

void Minimap::DrawRimArrows(zo::SpriteGraphics& graphics, uint8_t alpha)
{
    // Arrows go to the HUD each frame and are not part of the cached texture, so a moving arrow
    // alone does not force a redraw of the map.
    if (!m_arrowImage)
        return;
    for (const std::shared_ptr<MinimapIcon>& icon : m_icons)
    {
        if (!icon->DrawIndicator())
            continue;
        // The icon's own colour, never its wreck grey.
        zo::Color colour = icon->GetColour();
        colour.a = alpha;
        float x = 0.0f, y = 0.0f, angle = 0.0f;
        RimArrow(*icon, x, y, angle);
        const float k = T().MinimapIndicatorIconScale * 1.5f;
        const float w = float(m_arrowImage->width) * k * 0.5f, h = float(m_arrowImage->height) * k * 0.5f;
        graphics.Push();
        graphics.SetColor(colour);
        graphics.Translate(x, y, 0.0f);
        graphics.Rotate(angle);
        graphics.DrawImage(m_arrowImage, -w, -h, w, h);
        graphics.Pop();
    }
}

void Minimap::DrawTexture(zo::SpriteGraphics& graphics, float x0, float y0, float x1, float y1, uint8_t alpha)
{
    // The caller must have checked that m_renderToImage exists; only its texture is tested here.
    const auto& target = *m_renderToImage;
    if (!target.GetTexture())
        return;
    zo::Color colour = zo::Color::WHITE;
    colour.a = alpha;
    graphics.SetColor(colour);
    // The used corner of the texture; v grows upwards, so the top edge takes the far v.
    const float u1 = float(target.GetWidth()) / float(target.GetTextureWidth());
    // The texture may be larger than the picture in it: 182 used pixels of 256 give 0.71.
    const float v1 = float(target.GetHeight()) / float(target.GetTextureHeight());
    graphics.DrawTextureRegion(x0, y0, x1, y1, target.GetTexture().get(), 0.0f, 0.0f, u1, v1);
}

void Minimap::OnDraw(zo::SpriteGraphics& graphics)
{
    if (!m_created)
        return;
    // The cached texture is rendered at full alpha and faded here when shown, so a change of the
    // alpha factor needs no redraw of the map.
    const uint8_t alpha = AlphaByte(m_alphaFactor);
    const float r = m_diameter * 0.5f;
    graphics.PushAppearance();
    graphics.SetBlending(64);
    if (m_textureRendered && m_renderToImage)
    {
        // The inner push keeps the round clip to the texture alone. Popping it before
        // DrawRimArrows leaves the arrows unclipped.
        graphics.PushAppearance();
        graphics.SetClipRegion(m_circle);
        DrawTexture(graphics, m_centreX - r, m_centreY - r, m_centreX + r, m_centreY + r, alpha);
        graphics.PopAppearance();
    }
    else
    {
        DrawMap(graphics, alpha, 64);
    }
    DrawRimArrows(graphics, alpha);
    graphics.PopAppearance();
}

void Minimap::CaptureView(DrawnView& view) const
{
    view.yaw = m_yaw;
    view.scale = m_diameter / m_viewHeight;
    view.centre = m_centre;
    // Entries match m_icons by index. For an icon that is off the map only onMap is stored and its
    // other fields may be old, so IsTextureCurrent must test that flag before reading them.
    view.icons.resize(m_icons.size());
    for (size_t i = 0; i < m_icons.size(); ++i)
    {
        const MinimapIcon& icon = *m_icons[i];
        DrawnIcon& drawn = view.icons[i];
        drawn.onMap = icon.IsOnMap();
        if (!drawn.onMap)
            continue;
        const Vector3 m = MapPoint(icon.GetWorldPosition());
        drawn.x = m.getX();
        drawn.y = m.getY();
        drawn.angle = icon.GetYaw() - m_yaw;
        drawn.half = icon.GetHalfSize() * view.scale;
        drawn.colour = icon.IsDead() ? m_discColour : icon.GetColour();
    }
}

bool Minimap::IsTextureCurrent() const
{
    // Without a texture there is nothing to reuse, and a target that needs restoring has to be
    // drawn again even if the view stands still.
    if (!m_textureRendered || !m_renderToImage || m_renderToImage->GetNeedsRestore())
        return false;
    // Half a pixel: what moves less than that draws the same pixels or ones a player cannot
    // tell apart; colours within a few levels of 255 likewise.
    constexpr float kPixel = 0.5f;
    constexpr int kLevels = 3;
    const float r = m_diameter * 0.5f;
    // The comparison is with the view last drawn and not with the last frame, so slow movement
    // adds up until it passes the limit.
    const DrawnView& was = m_drawn;
    const float scale = m_diameter / m_viewHeight;
    // The track: the rim turns by the yaw, the whole map shifts by the centre's move, the rim
    // moves by the change of scale.
    const float turn = std::remainder(m_yaw - was.yaw, 2.0f * 3.14159265f);
    // The remainder takes the short way round: going from 3.14 to -3.14 is a turn of about 0.003,
    // not 6.28. With a radius of 100 pixels, a turn of more than 0.005 radians calls for a redraw.
    if (std::fabs(turn) * r > kPixel || std::fabs(scale - was.scale) / scale * r > kPixel)
        return false;
    const float dx = float(m_centre.getX()) - float(was.centre.getX());
    const float dz = float(m_centre.getZ()) - float(was.centre.getZ());
    // World distance times scale is the shift in pixels: at two pixels per unit, a move of more
    // than a quarter of a unit is too much.
    if (std::hypot(dx, dz) * scale > kPixel)
        return false;
    if (was.icons.size() != m_icons.size())
        return false;
    for (size_t i = 0; i < m_icons.size(); ++i)
    {
        const MinimapIcon& icon = *m_icons[i];
        const DrawnIcon& drawn = was.icons[i];
        if (icon.IsOnMap() != drawn.onMap)
            return false;
        if (!drawn.onMap)
            continue;
        const Vector3 m = MapPoint(icon.GetWorldPosition());
        if (std::hypot(float(m.getX()) - drawn.x, float(m.getY()) - drawn.y) > kPixel)
            return false;
        const float half = icon.GetHalfSize() * scale;
        // A corner of the icon's square moves by the turn times its distance from the middle.
        const float iconTurn = std::remainder(icon.GetYaw() - m_yaw - drawn.angle, 2.0f * 3.14159265f);
        if (std::fabs(iconTurn) * half * 1.42f > kPixel || std::fabs(half - drawn.half) > kPixel)
            return false;
        const zo::Color colour = icon.IsDead() ? m_discColour : icon.GetColour();
        // A difference of 3 in a channel still passes and 4 does not. This is the test that makes
        // a pulsing ring on the map trigger redraws while everything else stands still.
        if (std::abs(int(colour.r) - int(drawn.colour.r)) > kLevels || std::abs(int(colour.g) - int(drawn.colour.g)) > kLevels ||
            std::abs(int(colour.b) - int(drawn.colour.b)) > kLevels || std::abs(int(colour.a) - int(drawn.colour.a)) > kLevels)
            return false;
    }
    return true;
}

void Minimap::RenderMinimapTexture(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    zo::SpriteGraphics* graphics = zo::SpriteGraphics::GetInstance();
    // These returns come before the renderer has been touched, so nothing needs restoring. Once
    // m_targetFailed is set, later calls stop here and OnDraw keeps drawing directly.
    if (!m_created || !renderer || !graphics || m_targetFailed || m_diameter <= 0.0f)
        return;
    // Each redraw switches the renderer to the target and back, which costs a software
    // renderer as much as a good part of the frame: only when the picture changes.
    if (IsTextureCurrent())
        return;
    // Rounded up so the whole disc fits: a diameter of 181.3 takes 182 pixels. Target, camera and
    // mask are built once, from the diameter and centre at that time, so Create has to have run
    // before.
    const int size = std::max(1, int(std::ceil(m_diameter)));
    if (!m_renderToImage)
    {
        // Off-screen targets are framebuffer objects of the GL renderer; any other renderer
        // (a recording one) gets the map drawn directly.
        if (!dynamic_cast<::m3g::OpenGLESRenderer*>(renderer.get()))
        {
            m_targetFailed = true;
            return;
        }
        m_renderToImage = std::make_shared<general::rendering::RenderToImage>(size, size, false, renderer, false);
        // Target pixels with y down, as on the screen.
        const float s = float(size);
        const Matrix4 flip = Matrix4::scale(Vector3(1.0f, -1.0f, 1.0f));
        const Matrix4 toUnit(Vectormath::Aos::Vector4(2.0f / s, 0.0f, 0.0f, 0.0f),
                             Vectormath::Aos::Vector4(0.0f, 2.0f / s, 0.0f, 0.0f),
                             Vectormath::Aos::Vector4(0.0f, 0.0f, -1.0f, 0.0f),
                             Vectormath::Aos::Vector4(-1.0f, -1.0f, 0.0f, 1.0f));
        m_targetCamera = new ::m3g::Camera();
        // Together the matrices map x to 2x/s - 1 and y to 1 - 2y/s. Pixel (0, 0) becomes (-1, 1),
        // the top left, and (s, s) becomes (1, -1).
        m_targetCamera->SetGeneric(flip * toUnit);
        // The mask: the disc on screen, as a 48-sided polygon.
        korvstl::vector<Vectormath::Aos::Vector2> corners;
        const float r = m_diameter * 0.5f;
        for (int i = 0; i < 48; ++i)
        {
            const float a = 2.0f * 3.14159265f * float(i) / 48.0f;
            corners.push_back(Vectormath::Aos::Vector2(m_centreX + r * std::cos(a), m_centreY + r * std::sin(a)));
        }
        m_circle = std::make_shared<zo::ClipPolygon>(corners);
    }
    // Viewport, orientation and frame buffer are read before BeginRender switches the target. They
    // are put back at the end whether or not it succeeded.
    int vx = 0, vy = 0, vw = 0, vh = 0;
    renderer->GetViewport(vx, vy, vw, vh);
    const std::shared_ptr<zo::Orientation> orientation = renderer->GetOrientation();
    // The frame may be going to a target of its own (a captured frame): back to that one.
    const std::shared_ptr<zo::m3g::IFrameBuffer> frameBuffer = renderer->GetFrameBuffer();
    if (m_renderToImage->BeginRender())
    {
        renderer->SetCamera(m_targetCamera.get(), nullptr);
        graphics->Bind(renderer);
        // The target clears opaque: make it clear first, so only the map covers the HUD.
        graphics->PushAppearance();
        graphics->SetBlending(::m3g::CompositingMode::REPLACE);
        graphics->SetColor(zo::Color::INVISIBLE);
        graphics->FillRect(0.0f, 0.0f, float(size), float(size));
        graphics->PopAppearance();
        graphics->PushAppearance();
        graphics->SetBlending(64);
        graphics->Push();
        // DrawMap works in HUD coordinates, so the disc's centre is moved to the middle of the
        // target. With the centre at (300, 120) and a size of 200 the shift is (-200, -20), which
        // puts it at (100, 100).
        graphics->Translate(float(size) * 0.5f - m_centreX, float(size) * 0.5f - m_centreY, 0.0f);
        // The disc replaces what is there, so the texture keeps its colour and alpha as they
        // are (blending would darken it against the clear target); the rest blends over it.
        DrawMap(*graphics, 255, ::m3g::CompositingMode::REPLACE);
        graphics->Pop();
        graphics->PopAppearance();
        graphics->Unbind();
        m_renderToImage->EndRender();
        m_textureRendered = true;
        ++m_textureRenders;
        // Taken right after drawing, before any update can move the view, so the record matches
        // the pixels in the texture.
        CaptureView(m_drawn);
    }
    else
    {
        // No off-screen target here: the map is drawn straight into the HUD from now on.
        m_targetFailed = true;
        // Clearing this sends OnDraw to its direct path, so an older texture is no longer shown.
        m_textureRendered = false;
        if (layers::warn.enabled)
            layers::warn.stream << "minimap: no off-screen target; the map is drawn directly\n";
    }
    // Back to the frame's target for the rest of the frame.
    renderer->Bind(frameBuffer);
    renderer->SetOrientation(orientation);
    renderer->SetViewport(vx, vy, vw, vh);
}

void Minimap::UglyFixForSamsungI9000GalaxyS(zo::SpriteGraphics& graphics)
{
    if (!m_created)
        return;
    graphics.PushAppearance();
    // Draws a five by five unit quad left of and above the HUD's origin, using the map's texture
    // if there is one and the plain disc otherwise.
    graphics.SetBlending(64);
    if (m_textureRendered && m_renderToImage)
        DrawTexture(graphics, -10.0f, -10.0f, -5.0f, -5.0f, AlphaByte(m_alphaFactor));
    else
        DrawDisc(graphics, -10.0f, -10.0f, -5.0f, -5.0f, AlphaByte(m_alphaFactor));
    graphics.PopAppearance();
}

} // namespace minimap
} // namespace velmor
