#pragma once
// The circular map of the in-race HUD: the track around the player's car seen from above,
// turned so that the race camera's viewing direction points up, an arrow for the player's car,
// an icon per opponent, and small arrows on the map's rim pointing at opponents too far away to
// fit. The map's reach follows the farthest opponent up to "Minimap/max Fovy" (600.1 by
// default, so it is held at 600): an opponent beyond max Fovy / "Minimap/Distance Check Scale"
// (272.8 units by default) leaves the map for the rim.
//
// The map (the disc "hud/minimap_mask.tif", the track as grey strokes between every seventh
// spline node, the icons "hud/minimap_icon.tif" and "hud/minimap_arrow.tif") is rendered into
// an off-screen texture as large as the map on screen (RenderMinimapTexture, called by the race
// layer before anything of the frame is drawn: every frame, every fifth on the lowest device
// tier). It is drawn again only when the picture would change where a player can see it:
// the map turned, moved or zoomed by half a pixel at its rim, an icon moved or turned by half a
// pixel, changed colour, came or went. The HUD then draws that texture through a circular mask
// and the rim arrows ("hud/minimap_arrow_follow.tif") over it. Until a texture has been rendered
// (or where the graphics offer no off-screen target) the map is drawn straight into the HUD's
// sprites. A missing disc image leaves the whole minimap undrawn, a missing icon or arrow image
// that icon's picture; each is logged once at Create.
//
// The HUD layer owns it: Create on the event loader thread, then OnUpdate and OnDraw every
// frame on the main thread; the texture is made and rendered on the main thread.

#include "velmor/car/CarForward.h"
#include "velmor/event/EventForward.h"
#include "velmor/ui/Interpolator.h"
#include "zo/Color.h"
#include "zo/componentsold/ComponentPtr.h"
#include "zo/componentsold/Forward.h"
#include "zo/Forward.h"
#include "zo/KorvSTL.h"

#include <Vectormath/Aos.h>

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace general::rendering {
class RenderToImage;
}
namespace m3g {
class Camera;
class Renderer;
} // namespace m3g

namespace zo {
class ClipPolygon;
class SpriteGraphics;
class TextureImage;
class TexturePack;
} // namespace zo

namespace velmor {
namespace cameras {
class CameraControllerManager;
}
namespace layers {
class VLMScene;
}
namespace minimap {

// The kind of an icon; also how it is sized.
enum class MinimapIconType : int32_t
{
    OilSlick = 0,
    SpikeStrip = 1,
    Roadblock = 2,
    CheckLine = 3,
    CopRing = 4,
    RoadblockRing = 5,
    Opponent = 6,
    Player = 7
};

// One symbol of the map: where it is, whether it shows on the map or as a rim arrow.
class MinimapIcon
{
public:
    MinimapIcon(MinimapIconType type, zo::Color colour, int layer, bool hasIndicator);

    // Follows that car (its vehicle actor's transform) from now on.
    void Follow(const std::shared_ptr<car::Driver>& driver) { m_driver = driver; }
    // A fixed point of the track turned along a direction (a check line).
    void Place(const Vectormath::Aos::Vector3& position, const Vectormath::Aos::Vector3& direction);
    Vectormath::Aos::Vector3 GetWorldPosition() const;
    void SetWorldPosition(const Vectormath::Aos::Vector3& position) { m_position = position; }
    // Radians about the world's up axis; the car's heading for a followed car.
    float GetYaw() const;
    // A car whose health is spent (shown grey, raises no rim arrow).
    bool IsDead() const;

    // Off clears the rim arrow too; on does not raise it.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled && m_meshVisible; }
    // The map's reach rule with hysteresis (beyond reach² + 0.25 × icon scale: off the map,
    // rim arrow unless dead; within reach: on the map, no arrow; between: as it was).
    void OnUpdate(const zo::Timestep& step);
    bool DrawIndicator() const { return m_hasIndicator && m_indicatorVisible; }
    bool IsOnMap() const { return m_enabled && m_meshVisible; }

    MinimapIconType GetType() const { return m_type; }
    int GetLayer() const { return m_layer; }
    // The rings pulse red, blue, red every 500 ms while updated.
    zo::Color GetColour() const { return m_type == MinimapIconType::CopRing ? m_pulse.GetValue() : m_colour; }
    // Half the side of the icon's square in world units: a ring's radius is the distance it
    // stands for; the player's arrow is half as large again as an icon.
    float GetHalfSize() const;

    // Squared distance from the player's car in the map plane, written by the minimap.
    float m_distanceSquared = 0.0f;

private:
    void ApplyReach();

    MinimapIconType m_type;
    zo::Color m_colour;
    int m_layer;
    bool m_hasIndicator;
    bool m_enabled = true;
    bool m_meshVisible = true;
    bool m_indicatorVisible;
    std::weak_ptr<car::Driver> m_driver; // the race owns its drivers
    Vectormath::Aos::Vector3 m_position{0.0f, 0.0f, 0.0f};
    float m_fixedYaw = 0.0f;
    bool m_hasFixedYaw = false;
    ::Interpolator<zo::Color> m_pulse;
};

class Minimap
{
public:
    using RaceHandle = zo::componentsold::component_ptr<event::RaceComponent>;

    explicit Minimap(const std::shared_ptr<layers::VLMScene>& scene);
    ~Minimap();

    // Placement from the helper points "HUD_MINIMAP_CENTRE" and "HUD_MINIMAP_EDGE" of
    // "HUD_MINIMAP" for a width x height view, the images from the pack, the track strokes,
    // and an icon for every driver of the race (the player's arrow, the others' icons with rim
    // arrows). False, logged, when the layout or the disc image is missing: nothing is drawn.
    bool Create(const RaceHandle& race, const std::shared_ptr<zo::TexturePack>& pack, int width, int height);
    bool IsCreated() const { return m_created; }

    // From the race scene: the camera manager's camera turns the map, the player's car is its
    // centre. Nothing once the scene has gone.
    void OnUpdate(const zo::Timestep& step);
    // The same with the camera and centre given.
    void UpdateView(const Vectormath::Aos::Matrix4& cameraWorld, const Vectormath::Aos::Vector3& centre,
                    const zo::Timestep& step);
    void OnDraw(zo::SpriteGraphics& graphics);
    // Renders the map (disc, track, icons) into its off-screen texture, made on first use; the
    // renderer is left bound to the target it had, with its viewport and orientation as they were.
    // Nothing before Create or when the target cannot be made, and nothing (not even a target
    // switch) while the texture still shows what the map would draw now (IsTextureCurrent).
    void RenderMinimapTexture(const boost::intrusive_ptr<::m3g::Renderer>& renderer);
    // The texture shows the map as it would be drawn now, to within half a pixel.
    bool IsTextureCurrent() const;
    // How many times the texture has been drawn.
    int GetTextureRenders() const { return m_textureRenders; }
    // A texture has been rendered and is what OnDraw shows.
    bool HasTexture() const { return m_textureRendered; }
    const std::shared_ptr<general::rendering::RenderToImage>& GetRenderTarget() const { return m_renderToImage; }
    // The disc alone, into a tiny rectangle off screen: on frames that draw no minimap the
    // renderer still sees the same texture bound.
    void UglyFixForSamsungI9000GalaxyS(zo::SpriteGraphics& graphics);

    void SetAlphaFactor(float alpha) { m_alphaFactor = alpha; }
    // Switches the icons of a layer off for that many seconds (0 or less: no timer).
    void DisableLayer(int layer, float seconds);

    // The map point (HUD pixels) of a world point under the last view.
    Vectormath::Aos::Vector3 MapPoint(const Vectormath::Aos::Vector3& world) const;
    // Where the rim arrow of an icon goes and its angle.
    void RimArrow(const MinimapIcon& icon, float& x, float& y, float& angle) const;
    float GetViewHeight() const { return m_viewHeight; }
    float GetCentreX() const { return m_centreX; }
    float GetCentreY() const { return m_centreY; }
    float GetDiameter() const { return m_diameter; }

    void AddIcon(const std::shared_ptr<MinimapIcon>& icon) { m_icons.push_back(icon); }
    const korvstl::vector<std::shared_ptr<MinimapIcon>>& GetIcons() const { return m_icons; }

private:
    void DrawDisc(zo::SpriteGraphics& graphics, float x0, float y0, float x1, float y1, uint8_t alpha);
    void DrawTrack(zo::SpriteGraphics& graphics, uint8_t alpha);
    // The disc, the track and the icons on the map, in HUD pixels.
    void DrawMap(zo::SpriteGraphics& graphics, uint8_t alpha, int discBlending);
    void DrawRimArrows(zo::SpriteGraphics& graphics, uint8_t alpha);
    // The rendered texture into the square around the centre, through the circle.
    void DrawTexture(zo::SpriteGraphics& graphics, float x0, float y0, float x1, float y1, uint8_t alpha);
    void BuildTrack(const std::shared_ptr<layers::VLMScene>& scene);
    // The event's check lines and the chasing cop's ring.
    void AddEventIcons(const RaceHandle& race);

    // What the texture shows, in target pixels: the view and every icon as drawn.
    struct DrawnIcon
    {
        float x = 0.0f, y = 0.0f; // map point
        float angle = 0.0f;       // radians on the map
        float half = 0.0f;        // half the side, pixels
        zo::Color colour;
        bool onMap = false;
    };
    struct DrawnView
    {
        float yaw = 0.0f;
        float scale = 0.0f; // pixels per world unit
        Vectormath::Aos::Vector3 centre{0.0f, 0.0f, 0.0f};
        korvstl::vector<DrawnIcon> icons;
    };
    void CaptureView(DrawnView& view) const;

    std::weak_ptr<layers::VLMScene> m_scene;
    // The race camera's transform source, counted: the minimap may outlive a camera switch.
    std::shared_ptr<cameras::CameraControllerManager> m_cameras;
    bool m_created = false;

    korvstl::vector<std::shared_ptr<MinimapIcon>> m_icons;
    korvstl::vector<Vectormath::Aos::Vector3> m_trackPoints; // every seventh node, pairs of a stroke

    std::shared_ptr<zo::TextureImage> m_discImage;
    std::shared_ptr<zo::TextureImage> m_iconImage;
    std::shared_ptr<zo::TextureImage> m_playerImage;
    std::shared_ptr<zo::TextureImage> m_arrowImage;
    std::shared_ptr<zo::TextureImage> m_lineImage; // check lines
    std::shared_ptr<zo::TextureImage> m_ringImage; // the cop's escape distance
    zo::Color m_discColour;
    zo::Color m_trackColour;

    float m_alphaFactor = 1.0f;
    int m_layerDisableActive = 0;
    float m_layerDisableTime = 0.0f;
    int m_disabledLayer = 0;

    float m_centreX = 0.0f; // HUD pixels
    float m_centreY = 0.0f;
    float m_diameter = 0.0f;
    float m_viewHeight;                               // world units across the disc
    float m_yaw = 0.0f;                               // the camera's heading
    Vectormath::Aos::Vector3 m_centre{0.0f, 0.0f, 0.0f}; // the player's car, height 0

    std::shared_ptr<general::rendering::RenderToImage> m_renderToImage;
    boost::intrusive_ptr<::m3g::Camera> m_targetCamera; // pixels of the target, y down
    std::shared_ptr<zo::ClipPolygon> m_circle;          // the disc on screen, the texture's mask
    bool m_targetFailed = false;                        // no off-screen target: draw directly
    bool m_textureRendered = false;
    int m_textureRenders = 0;
    DrawnView m_drawn; // what the texture shows
};

} // namespace minimap
} // namespace velmor
