#pragma once
// The marker over one opponent's car: an image standing above the car while it is ahead of the
// race camera and within "HUD/Car Marker/Visible Distance Front", or at the bottom edge of the
// screen while it is behind the camera and within "Visible Distance Behind"; a ranking digit
// over it when the HUD labels it (0-3 draw the digits 1-4, -1 none). The marker of a car behind
// reports where that car is to the HUD (the spike-strip guide) and takes its colour, spin and
// strength back; while the HUD's drop animation holds it, it stays where it was (m_locked).
//
// The HUD layer keeps one per opponent and decides each frame which it draws; it hands every
// draw the race camera of the frame (MarkerView). Main thread.

#include "velmor/car/CarForward.h"
#include "zo/Color.h"
#include "zo/Forward.h"

#include <Vectormath/Aos.h>

#include <functional>
#include <memory>

namespace zo {
class SpriteGraphics;
class TextureImage;
class TexturePack;
} // namespace zo

namespace velmor {
namespace carmarkers {

// The race camera as the frame drew it.
struct MarkerView
{
    Vectormath::Aos::Matrix4 viewProjection = Vectormath::Aos::Matrix4::identity();
    Vectormath::Aos::Matrix4 cameraWorld = Vectormath::Aos::Matrix4::identity();
    float width = 0.0f; // screen pixels
    float height = 0.0f;
    float tilt = 0.0f;   // radians of horizon tilt, 0 when the option is off
    bool racing = false; // the race is in its in-race state
};

class CarMarker
{
public:
    // The HUD's answer to a marker at the bottom edge: the car's position in camera space in,
    // the marker's colour, rotation, strength (0..1) and whether the drop animation holds it out.
    using BehindReport =
        std::function<void(const Vectormath::Aos::Vector3& relative, zo::Color& colour, float& rotation, float& strength, bool& hold)>;

    explicit CarMarker(const std::shared_ptr<car::Driver>& driver);
    // With the images: the one over a car ahead, the one at the edge for a car behind, and the
    // digits "hud/hud_car_marker_number1.tif" to "...4.tif", from the HUD's pack. A missing image
    // leaves its part undrawn.
    CarMarker(const std::shared_ptr<car::Driver>& driver, const char16_t* markerImage, const char16_t* behindImage,
              const std::shared_ptr<zo::TexturePack>& pack);

    // Whether the marker follows that driver's car.
    bool Follows(const car::Driver* driver) const { return driver && m_driver.lock().get() == driver; }
    std::shared_ptr<car::Driver> GetDriver() const { return m_driver.lock(); }

    void OnUpdate(const zo::Timestep& step);
    // Draws the marker (and its digit) for this frame's camera; behind may be empty.
    void OnDraw(zo::SpriteGraphics& graphics, const MarkerView& view, const BehindReport& behind);
    // Whether anything was drawn since ClearDrawn (the HUD clears it every marker pass).
    bool WasDrawn() const { return m_drawn; }
    void ClearDrawn() { m_drawn = false; }
    // The camera's horizon tilt the last draw used.
    float GetHorizonTiltRadians() const { return m_tilt; }

    int m_rankingIndex = -1;
    bool m_locked = false;
    // After a draw above a car: x of the projected upper point and y of the image's top edge.
    float m_screenTop[2] = {0.0f, 0.0f};
    float m_lockedRect[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, top, right, bottom
    float m_lockedStrength = 1.0f;
    float m_scale = 1.0f;     // of the last draw above a car
    bool m_drawnAbove = false; // the last draw was above the car
    // The rectangle and colour of the last drawn marker (screen pixels), for the tests and
    // the health bars.
    float m_drawnRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zo::Color m_drawnColour = zo::Color::WHITE;

private:
    bool IsShown(const MarkerView& view) const;

    std::weak_ptr<car::Driver> m_driver; // the race owns its drivers
    std::shared_ptr<zo::TextureImage> m_markerImage;
    std::shared_ptr<zo::TextureImage> m_behindImage;
    std::shared_ptr<zo::TextureImage> m_rankingImages[4];
    bool m_drawn = false;
    float m_tilt = 0.0f;
};

} // namespace carmarkers
} // namespace velmor
